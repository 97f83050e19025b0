// The About dialog: what a user finds in it, and its shape.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QSysInfo>

#include <gtest/gtest.h>

#include "app/about.h"
#include "program_version.h"

namespace {

QStringList label_texts(const About& about)
{
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

// The program's name, its version as the build made it, the system it runs on (not always
// "Windows"), the maker's notice and the web site, shown as a link that nothing opens.
TEST(AboutDialog, NamesTheProgramItsVersionNoticeAndWebSite)
{
    About about(nullptr);
    const QString texts = label_texts(about).join(QLatin1Char('\n'));

    ASSERT_EQ(about.findChildren<QGroupBox*>().size(), 1);
    EXPECT_TRUE(about.findChild<QGroupBox*>()->title().contains(QStringLiteral("Zorvi")));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(zorvi::program_version))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QSysInfo::prettyProductName())) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Copyright"))) << "the maker's notice";

    const QRegularExpression link(QStringLiteral("<a href=\"(https://[^\"]+)\">([^<]+)</a>"));
    int links = 0;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        const QRegularExpressionMatch match = link.match(label->text());
        if (!match.hasMatch())
            continue;
        ++links;
        EXPECT_EQ(match.captured(1), match.captured(2)) << "the address shown is the one linked";
        EXPECT_FALSE(label->openExternalLinks()) << "nothing opens the link";
    }
    EXPECT_EQ(links, 1);
}

TEST(AboutDialog, WrapsEveryTextInsideTheBoxWithNothingCutOff)
{
    About about(nullptr);
    about.show();
    // A window never gets more than its screen: on one smaller than the dialog (the minimal
    // platform's is 240 by 320) the labels are squeezed whatever the dialog does.
    const QRect screen = about.screen()->availableGeometry();
    const QSize wanted = about.sizeHint();
    if (wanted.width() > screen.width() || wanted.height() > screen.height())
        GTEST_SKIP() << "the screen, " << screen.width() << " by " << screen.height() << ", cannot hold the dialog";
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
