#include "app/console.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QScrollBar>

Console::Console(QWidget* parent) : QTextEdit(parent)
{
    setMinimumWidth(400);
    setReadOnly(true); // the user may select and copy, never edit

    QPalette log_palette;
    log_palette.setColor(QPalette::All, QPalette::Base, QColor(112, 146, 190));
    setPalette(log_palette);

    QFont log_font("Courier");
    log_font.setPointSize(8);
    setFont(log_font);
}

void Console::print(const QString& text)
{
    append(text);
    // append() follows the end only while the view is already there; a result must always show.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
