#pragma once

#include <optional>
#include <string>
#include <utility>

#include <QString>
#include <QStringList>

namespace zorvi {

// Every outcome the program reports travels as a Result, from the port up to the front ends.
// A Result says how an operation ended and, for anything but a plain success, why, in words a
// user can act on. Nothing throws; no layer keeps numbers of its own.

// The translation context of every text the core gives users. The window's own texts have
// another ("Gui"); these are shared by the window, the command line and the report.
inline constexpr char words_context[] = "Zorvi";

// A sentence for the user: `text` is marked for translation in context "Zorvi"
// (QT_TRANSLATE_NOOP("Zorvi", ...)) and may hold %1, %2 ... which `args` fill; the arguments are
// never translated (paths, sizes, byte values).
struct Message {
    const char* text = nullptr;
    QStringList args;

    bool empty() const { return text == nullptr; }
};

// The message in the user's language where a translation is installed, its arguments filled in.
// The one place where a message turns into words.
QString message_text(const Message& message);
// The message in the program's own words, untranslated, for what must read the same in every
// language: the report beside a dump and the JSON output's warnings.
QString message_english(const Message& message);

// The core's UTF-8 text (a name, a path, a hex value) as a Message argument or a Qt string: the
// one conversion every layer uses.
inline QString qtext(const std::string& text)
{
    return QString::fromStdString(text);
}

// How an operation ended.
enum class Outcome {
    success,
    failure,         // the reader or the card did not give what was asked; `reason` says what
    canceled,        // the user asked to stop
    timeout,         // the reader stopped answering
    file_open_error, // a file could not be created, or may not be replaced
    file_write_error,
    file_read_error,
    send_error,        // a command did not go out whole
    device_open_error, // the reader could not be opened; `reason` says why
    bad_file_size,     // a file to send to the card has the wrong size
};

struct Result {
    Outcome outcome = Outcome::success;
    Message reason; // empty when there is nothing to add to the result line

    bool ok() const { return outcome == Outcome::success; }
    bool operator==(Outcome other) const { return outcome == other; }
};

// What a transfer on the link moved, and how it ended.
struct Transfer {
    int count = 0; // bytes moved, waiting or dropped
    Result result; // success, or how the link fell short; the caller words it for the user

    bool ok() const { return result.ok(); }
};

inline Result success()
{
    return {};
}
inline Result failed(Outcome outcome, Message reason = {})
{
    return {outcome, std::move(reason)};
}

// A value, or the Result that says why there is none.
template <typename T>
struct Expected {
    std::optional<T> value;
    Result result;

    Expected(T v) : value(std::move(v)) {}
    Expected(Result failure) : result(std::move(failure)) {}

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// The result line of the console, untranslated (">Success!", ">Timeout!" ...); message_text on
// Message{result_line(...)} gives it in the user's language.
const char* result_line(Outcome outcome);
// The result line in the user's language.
QString result_line_text(Outcome outcome);
// The word of the JSON output's "result": "success", "canceled", "timeout" or "failed".
const char* result_word(Outcome outcome);

} // namespace zorvi
