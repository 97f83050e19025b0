#include "app/result_panel.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>

namespace {

struct Look {
    QStyle::StandardPixmap icon;
    const char* colour; // the headline's, readable on a light and on a dark window
};

Look look_of(ResultPanel::Kind kind)
{
    switch (kind) {
    case ResultPanel::Kind::verified: return {QStyle::SP_DialogApplyButton, "#1a7f37"};
    case ResultPanel::Kind::crc_match: return {QStyle::SP_MessageBoxQuestion, "#00796b"};
    case ResultPanel::Kind::unknown: return {QStyle::SP_MessageBoxInformation, "#0b62a4"};
    case ResultPanel::Kind::differs: return {QStyle::SP_MessageBoxWarning, "#b35900"};
    case ResultPanel::Kind::suspect: return {QStyle::SP_MessageBoxWarning, "#8e24aa"};
    case ResultPanel::Kind::failed: return {QStyle::SP_MessageBoxCritical, "#c62828"};
    case ResultPanel::Kind::canceled: return {QStyle::SP_DialogCancelButton, "#6a6a6a"};
    case ResultPanel::Kind::card: return {QStyle::SP_DriveHDIcon, "#0b62a4"};
    case ResultPanel::Kind::none: break;
    }
    return {QStyle::SP_MessageBoxInformation, "#000000"};
}

} // namespace

ResultPanel::ResultPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    icon_ = new QLabel(this);
    icon_->setFixedSize(40, 40);
    headline_ = new QLabel(this);
    QFont bold = headline_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    headline_->setFont(bold);
    name_ = new QLabel(this);
    name_->setWordWrap(true);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    next_step_ = new QLabel(this);
    next_step_->setWordWrap(true);
    warnings_ = new QLabel(this);
    warnings_->setWordWrap(true);
    warnings_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {headline_, name_, next_step_, warnings_})
        label->setTextFormat(Qt::PlainText);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon_, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(headline_, 0, 1);
    layout->addWidget(name_, 1, 1);
    layout->addWidget(next_step_, 2, 1);
    layout->addWidget(warnings_, 3, 1);
    layout->setColumnStretch(1, 1);
    clear();
}

void ResultPanel::show_result(Kind kind, const QString& headline, const QString& name, const QString& next_step,
                              const QStringList& warnings)
{
    kind_ = kind;
    const Look look = look_of(kind);
    icon_->setPixmap(style()->standardIcon(look.icon).pixmap(32, 32));
    headline_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(look.colour)));
    headline_->setText(headline);
    name_->setText(name);
    name_->setVisible(!name.isEmpty());
    next_step_->setText(next_step);
    next_step_->setVisible(!next_step.isEmpty());
    // The warnings are what the user must not miss below the fold of the console.
    warnings_list_ = warnings;
    QStringList lines;
    for (const QString& warning : warnings)
        lines << QStringLiteral("\u26A0 ") + warning;
    warnings_->setText(lines.join(QLatin1Char('\n')));
    warnings_->setVisible(!warnings.isEmpty());
    setVisible(true);
}

void ResultPanel::clear()
{
    kind_ = Kind::none;
    icon_->clear();
    headline_->clear();
    name_->clear();
    next_step_->clear();
    warnings_->clear();
    warnings_list_.clear();
    setVisible(false);
}

QString ResultPanel::headline() const
{
    return headline_->text();
}

QString ResultPanel::name() const
{
    return name_->text();
}

QString ResultPanel::colour() const
{
    return QLatin1String(look_of(kind_).colour);
}

QString ResultPanel::next_step() const
{
    return next_step_->text();
}
