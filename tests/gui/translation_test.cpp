// The start-up translation: which file is picked, and that a loaded one changes the window's
// texts in the contexts "Gui", "Settings" and "About", and that the report beside a dump does not follow it.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/about.h"
#include "app/console.h"
#include "app/settings.h"
#include "app/read_flash_thread.h"
#include "app/translation_loader.h"
#include "gui_test_support.h"
#include "sim/demo_cards.h"

namespace {

// Compiled from test_jpn.ts and test_chs.ts by the build.
const QString compiled_dir = QStringLiteral(ZORVI_GUI_TEST_QM_DIR);

class Translation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    void place(const char* compiled, const char* as)
    {
        ASSERT_TRUE(QFile::copy(compiled_dir + "/" + compiled, dir.filePath(as))) << compiled;
    }
    void place_bytes(const char* as, const QByteArray& bytes)
    {
        QFile file(dir.filePath(as));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    QTranslator translator;
};

} // namespace

TEST_F(Translation, JapaneseWinsOverChineseAndChineseIsUsedAlone)
{
    EXPECT_EQ(choose_translation_file(dir.path()), QString());

    place("test_chs.qm", "zorvi_chs.qm");
    EXPECT_EQ(choose_translation_file(dir.path()), dir.filePath("zorvi_chs.qm"));

    place("test_jpn.qm", "zorvi_jpn.qm");
    EXPECT_EQ(choose_translation_file(dir.path()), dir.filePath("zorvi_jpn.qm"));

    ASSERT_TRUE(QFile::remove(dir.filePath("zorvi_chs.qm")));
    EXPECT_EQ(choose_translation_file(dir.path()), dir.filePath("zorvi_jpn.qm"));
}

TEST_F(Translation, WithoutFilesNothingIsInstalled)
{
    EXPECT_EQ(install_translation(*QCoreApplication::instance(), translator, dir.path()), QString());
    EXPECT_EQ(QCoreApplication::translate("Gui", "&Cart Info"), QStringLiteral("&Cart Info"));
}

TEST_F(Translation, JapaneseFileTranslatesTheWindow)
{
    place("test_jpn.qm", "zorvi_jpn.qm");
    place("test_chs.qm", "zorvi_chs.qm");
    ASSERT_EQ(install_translation(*QCoreApplication::instance(), translator, dir.path()), dir.filePath("zorvi_jpn.qm"));

    auto absent = guitest::make_absent_reader_port();
    guitest::TestGui gui(absent.get());
    EXPECT_EQ(gui.info_button->text(), QString::fromUtf8("カートリッジ情報(&C)"));
    EXPECT_EQ(gui.read_button->text(), QStringLiteral("&Read ROM")) << "texts the file lacks stay as they are";
    EXPECT_EQ(gui.settings_box->title(), QString::fromUtf8("設定"));

    // Result lines are translated too (in the core's context).
    gui.print_result({zorvi::Outcome::canceled, {}});
    EXPECT_EQ(guitest::console_lines(gui.console).mid(1),
              (QStringList{QString::fromUtf8(">キャンセルしました。"), "<hr>"}));

    About about(&gui);
    const QPushButton* close = about.findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QString::fromUtf8("閉じる"));
}

TEST_F(Translation, TheReportKeepsTheProgramsOwnWordsWhateverTheWindowSpeaks)
{
    place("test_jpn.qm", "zorvi_jpn.qm");
    ASSERT_EQ(install_translation(*QCoreApplication::instance(), translator, dir.path()), dir.filePath("zorvi_jpn.qm"));

    guitest::SimReader reader(*zorvi::make_synthetic_card(32768));
    guitest::TestGui gui(&reader.port);
    gui.settings_box->setRomSizeBytes(32768);
    gui.save_answers.push_back(dir.filePath("card.pce"));
    gui.read_button->click();
    ASSERT_TRUE(guitest::wait_until([&] { return !gui.worker->isRunning() && gui.idle(); }));

    // The window says it in Japanese; the report beside the dump says it as the program does.
    EXPECT_TRUE(guitest::console_lines(gui.console)
                    .contains(QString::fromUtf8("二回目の読み出し: 完了、0 ブロックを読み直しました")));
    QFile report(dir.filePath("card.txt"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nSecond reading: done, 0 block(s) needed re-reading\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("二回目"))) << text.toStdString();
}

TEST_F(Translation, ChineseFileAloneTranslatesTheWindow)
{
    place("test_chs.qm", "zorvi_chs.qm");
    ASSERT_EQ(install_translation(*QCoreApplication::instance(), translator, dir.path()), dir.filePath("zorvi_chs.qm"));

    auto absent = guitest::make_absent_reader_port();
    guitest::TestGui gui(absent.get());
    EXPECT_EQ(gui.info_button->text(), QString::fromUtf8("卡带信息(&C)"));
    EXPECT_EQ(gui.settings_box->title(), QString::fromUtf8("设置"));
}

TEST_F(Translation, UnreadableJapaneseFileIsStillChosenAndTranslatesNothing)
{
    place_bytes("zorvi_jpn.qm", "not a translation");
    place("test_chs.qm", "zorvi_chs.qm");
    EXPECT_EQ(install_translation(*QCoreApplication::instance(), translator, dir.path()), dir.filePath("zorvi_jpn.qm"));

    auto absent = guitest::make_absent_reader_port();
    guitest::TestGui gui(absent.get());
    EXPECT_EQ(gui.info_button->text(), QStringLiteral("&Cart Info"));
    EXPECT_EQ(gui.settings_box->title(), QStringLiteral("Settings"));
}

TEST_F(Translation, TheSystemLanguagePicksTheInstalledTranslation)
{
    // Installed translations are named by language; the test files stand in for them.
    place("test_jpn.qm", "zorvi_ja.qm");
    place("test_chs.qm", "zorvi_zh_CN.qm");
    const QStringList folders = {dir.filePath("missing"), dir.path()};

    const struct {
        const char* locale;
        const char* file; // empty: nothing is installed
    } cases[] = {
        {"ja_JP", "zorvi_ja.qm"},
        {"zh_CN", "zorvi_zh_CN.qm"},
        {"en_US", ""},
        {"de_DE", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        QTranslator translator_for_locale;
        const QString chosen = install_translation_for_locale(*QCoreApplication::instance(), translator_for_locale,
                                                              QLocale(QString::fromLatin1(c.locale)), folders);
        EXPECT_EQ(QFileInfo(chosen).fileName(), QString::fromLatin1(c.file));
        if (*c.file == '\0') {
            EXPECT_EQ(QCoreApplication::translate("Settings", "Settings"), QStringLiteral("Settings"));
        }
        QCoreApplication::removeTranslator(&translator_for_locale);
    }

    QTranslator japanese;
    install_translation_for_locale(*QCoreApplication::instance(), japanese, QLocale(QStringLiteral("ja_JP")), folders);
    EXPECT_EQ(QCoreApplication::translate("Settings", "Settings"), QString::fromUtf8("設定"));
    QCoreApplication::removeTranslator(&japanese);
}

// Qt's own translation follows the program's language, from the first folder that has it; on
// Windows the folder beside the program, where the package puts it, comes first.
TEST_F(Translation, QtsOwnTranslationFollowsTheProgramsLanguage)
{
    QTemporaryDir second;
    ASSERT_TRUE(second.isValid());
    place("test_jpn.qm", "qtbase_ja.qm");
    ASSERT_TRUE(QFile::copy(compiled_dir + "/test_chs.qm", second.filePath("qtbase_zh_CN.qm")));
    ASSERT_TRUE(QFile::copy(compiled_dir + "/test_jpn.qm", second.filePath("qtbase_ja.qm")));
    const QStringList folders{dir.path(), second.path()};
    const struct {
        const char* program_translation;
        QString installed;
    } cases[] = {
        {"/x/zorvi_ja.qm", dir.filePath("qtbase_ja.qm")},
        {"/x/zorvi_jpn.qm", dir.filePath("qtbase_ja.qm")},
        {"/x/zorvi_zh_CN.qm", second.filePath("qtbase_zh_CN.qm")},
        {"/x/zorvi_chs.qm", second.filePath("qtbase_zh_CN.qm")},
        {"/x/zorvi_de.qm", QString()},
        {"", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program_translation);
        QTranslator qt;
        EXPECT_EQ(install_qt_translation(*QCoreApplication::instance(), qt,
                                         QString::fromLatin1(c.program_translation), folders),
                  c.installed);
        QCoreApplication::removeTranslator(&qt);
    }

    const QStringList shipped = qt_translation_folders(QStringLiteral("C:/Program Files/Zorvi Cart Dumper"));
#ifdef _WIN32
    EXPECT_EQ(shipped.first(), QStringLiteral("C:/Program Files/Zorvi Cart Dumper/translations"));
#else
    EXPECT_FALSE(shipped.contains(QStringLiteral("C:/Program Files/Zorvi Cart Dumper/translations")));
#endif
    EXPECT_TRUE(shipped.contains(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
}
