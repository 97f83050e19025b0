#include "app/about.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "program_version.h"

namespace {

// The maker's notice is the same in every language.
const char* const makers_notice = "Copyright (C) 2026 The Zorvi Cart Dumper developers.\n"
                                  "Free to use for backing up cartridges you own.";

} // namespace

About::About(QWidget* parent) : QDialog(parent)
{
    main_layout = new QVBoxLayout(this);
    setWindowTitle(tr("About"));

    title_box = new QGroupBox(tr("Zorvi Cartridge dumper"), this);
    title_box->setFixedWidth(400);
    box_layout = new QVBoxLayout(title_box);

    // Each label decides plain or rich text by itself; the link is shown as a link, but nothing
    // opens it.
    // The platform the program runs on, e.g. "Debian GNU/Linux 12 (bookworm)".
    version_label = new QLabel(tr("Zorvi Dumper for %1").arg(QSysInfo::prettyProductName()) + QStringLiteral(" ") +
                                   QString::fromLatin1(zorvi::program_version),
                               title_box);
    box_layout->addWidget(version_label);
    notice_label = new QLabel(QString::fromUtf8(makers_notice), title_box);
    box_layout->addWidget(notice_label);
    web_site_label =
        new QLabel(tr("Web site: <a href=\"https://zorvi-dumper.example.org\">https://zorvi-dumper.example.org</a>"),
                   title_box);
    box_layout->addWidget(web_site_label);
    description_label = new QLabel(tr("This program and device, called set, enables to:\n"
                                      "- make game backups from owned cartridges and play them on PC.\n"),
                                   title_box);
    box_layout->addWidget(description_label);

    // The box keeps its 400 pixels: long texts wrap inside it and the box grows downwards, so
    // nothing is cut off, in any language.
    for (QLabel* label : {version_label, notice_label, web_site_label, description_label})
        label->setWordWrap(true);

    main_layout->addWidget(title_box);

    close_button = new QPushButton(tr("Close"), this);
    main_layout->addWidget(close_button);

    connect(close_button, &QPushButton::clicked, this, &QDialog::close);
}
