// The About dialog's texts and shape.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "app/about.h"

TEST(AboutDialog, ShowsItsTexts)
{
    About about(nullptr);

    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    const QList<QGroupBox*> boxes = about.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->title(), QStringLiteral("Zorvi Cartridge dumper"));

    const QList<QLabel*> labels = boxes[0]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(labels.size(), 4);
    // Named after the system it runs on, not always "Windows".
    EXPECT_EQ(labels[0]->text(), "Zorvi Dumper for " + QSysInfo::prettyProductName() + " 1.0 Build 151203");
    EXPECT_FALSE(labels[1]->text().isEmpty()) << "the maker's notice";
    EXPECT_EQ(labels[3]->text(), QStringLiteral("This program and device, called set, enables to:\n"
                                                "- make game backups from owned cartridges and play them on PC.\n"));

    // "Web site: " and one link whose target and visible text are the same address.
    const QRegularExpression link(QStringLiteral("^Web site: <a href=\"([^\"]+)\">([^<]+)</a>$"));
    const QRegularExpressionMatch match = link.match(labels[2]->text());
    ASSERT_TRUE(match.hasMatch()) << labels[2]->text().toStdString();
    EXPECT_EQ(match.captured(1), match.captured(2));
    EXPECT_FALSE(labels[2]->openExternalLinks()) << "nothing opens the link";

    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("Close"));
}

TEST(AboutDialog, WrapsEveryTextInsideTheBoxWithNothingCutOff)
{
    About about(nullptr);
    about.show();
    QGroupBox* box = about.findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    const QRect inside = box->contentsRect();
    for (const QLabel* label : box->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(label->wordWrap());
        EXPECT_TRUE(inside.contains(label->geometry())) << "the label sticks out of the box";
        // The height the wrapped text needs at the label's width is the height it got.
        EXPECT_LE(label->heightForWidth(label->width()), label->height());
    }
}

TEST(AboutDialog, CloseButtonEndsTheDialog)
{
    About about(nullptr);
    about.show();
    QSignalSpy finished(&about, &QDialog::finished);

    about.findChild<QPushButton*>()->click();

    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(finished.count(), 1);
}
