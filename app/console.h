#pragma once

#include <QTextEdit>

namespace zorvi {
// The separator that ends a report in the window's console.
inline constexpr const char* console_separator = "<hr><br>";
} // namespace zorvi

// The window's log view. It only grows: every message is appended as a paragraph of its own.
// Messages that open with an HTML tag (the "<hr><br>" separator) are shown as rich text, the rest
// as plain text, as QTextEdit::append decides. The view follows the last line, also when the
// view itself gets shorter (the result area appearing under it), unless the user scrolled up.
class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent = nullptr);

    void print(const QString& text);

private:
    bool follows_end_ = true;
};
