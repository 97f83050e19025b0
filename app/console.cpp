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

    // A view made shorter keeps its value while its maximum grows, which would leave the last
    // lines below the edge: a view that showed the end goes on showing it.
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { follows_end_ = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (follows_end_)
            bar->setValue(maximum);
    });
}

void Console::print(const QString& text)
{
    append(text);
    // append() follows the end only while the view is already there; a result must always show.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
