#pragma once

#include <QTextEdit>

// The window's log view. It only grows: every message is appended as a paragraph of its own.
// Messages that open with an HTML tag (the "<hr><br>" separator) are shown as rich text, the rest
// as plain text, as QTextEdit::append decides.
class Console : public QTextEdit {
public:
    explicit Console(QWidget* parent = nullptr);

    void print(const QString& text);
};
