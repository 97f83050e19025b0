#include "device/result.h"

#include <QtCore/qcoreapplication.h>

namespace zorvi {

QString message_text(const Message& message)
{
    if (message.empty())
        return {};
    QString text = QCoreApplication::translate(words_context, message.text);
    for (const QString& arg : message.args)
        text = text.arg(arg);
    return text;
}

QString message_english(const Message& message)
{
    if (message.empty())
        return {};
    QString text = QString::fromUtf8(message.text);
    for (const QString& arg : message.args)
        text = text.arg(arg);
    return text;
}

// Each outcome's result line and JSON word, in one table.
namespace {

struct ResultRow {
    Outcome outcome;
    const char* line;
    const char* word;
};

constexpr ResultRow result_rows[] = {
    {Outcome::success, QT_TRANSLATE_NOOP("Zorvi", ">Success!"), "success"},
    {Outcome::failure, QT_TRANSLATE_NOOP("Zorvi", ">Operation failure."), "failed"},
    {Outcome::canceled, QT_TRANSLATE_NOOP("Zorvi", ">Canceled."), "canceled"},
    {Outcome::timeout, QT_TRANSLATE_NOOP("Zorvi", ">Timeout!"), "timeout"},
    {Outcome::file_open_error, QT_TRANSLATE_NOOP("Zorvi", ">Error opening file."), "failed"},
    {Outcome::file_write_error, QT_TRANSLATE_NOOP("Zorvi", ">File write error."), "failed"},
    {Outcome::file_read_error, QT_TRANSLATE_NOOP("Zorvi", ">File read error."), "failed"},
    {Outcome::send_error, QT_TRANSLATE_NOOP("Zorvi", ">Error sending data to device."), "failed"},
    {Outcome::device_open_error, QT_TRANSLATE_NOOP("Zorvi", ">Error opening device."), "failed"},
    {Outcome::bad_file_size, QT_TRANSLATE_NOOP("Zorvi", ">Bad file size."), "failed"},
};

const ResultRow& row_for(Outcome outcome)
{
    for (const ResultRow& row : result_rows)
        if (row.outcome == outcome)
            return row;
    return result_rows[1]; // not reached: every outcome has a row
}

} // namespace

const char* result_line(Outcome outcome)
{
    return row_for(outcome).line;
}
QString result_line_text(Outcome outcome)
{
    return message_text({result_line(outcome), {}});
}
const char* result_word(Outcome outcome)
{
    return row_for(outcome).word;
}

} // namespace zorvi
