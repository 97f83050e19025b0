// The Backup RAM dialog on the in-process reader model's Tennokoe Bank.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "app/bram_dialog.h"
#include "card/bram_image.h"
#include "gui/gui_test_support.h"
#include "sim/demo_cards.h"

namespace {

using guitest::SimReader;
using guitest::wait_until;

// The dialog with scripted answers in place of the file dialogs and the confirmation.
class TestBramDialog : public BramDialog {
public:
    using BramDialog::banks_view;
    using BramDialog::BramDialog;
    using BramDialog::restore_button;
    using BramDialog::result_line;
    using BramDialog::save_all_button;

    QString save_answer;
    QString open_answer;
    QStringList proposed_files; // what each save dialog proposed
    QStringList open_folders;   // where each open dialog opened
    bool confirm_answer = false;
    QStringList confirmations;
    int finished = 0;

protected:
    QString ask_save_file_name(const QString&, const QString& proposed) override
    {
        proposed_files << proposed;
        return save_answer;
    }
    QString ask_open_file_name(const QString&, const QString& folder) override
    {
        open_folders << folder;
        return open_answer;
    }
    bool confirm(const QString&, const QString& text) override
    {
        confirmations << text;
        return confirm_answer;
    }
};

struct DialogFixture {
    explicit DialogFixture(zorvi::HuCard card) : reader(std::move(card)), dialog(&reader.port)
    {
        QObject::connect(&dialog, &BramDialog::action_finished, [this] { ++dialog.finished; });
    }
    // Waits until `count` actions have ended and the dialog is idle again.
    bool wait_for(int count)
    {
        return wait_until([&] { return dialog.finished >= count && !dialog.busy(); });
    }
    SimReader reader;
    TestBramDialog dialog;
};

TEST(BramDialog, ListsTheBanksAndTheirSaves)
{
    DialogFixture f(zorvi::make_tennokoe_bank_card());
    f.dialog.refresh();
    ASSERT_TRUE(f.wait_for(1));
    QTreeWidget* view = f.dialog.banks_view;
    ASSERT_EQ(view->topLevelItemCount(), 4);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("Bank 1: 3 saves, 496 bytes used, 1536 bytes free"));
    ASSERT_EQ(view->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(view->topLevelItem(0)->child(1)->text(0), QStringLiteral("MODEL A2"));
    EXPECT_EQ(view->topLevelItem(0)->child(1)->text(1), QStringLiteral("316 bytes"));
    EXPECT_EQ(view->topLevelItem(1)->text(0), QStringLiteral("Bank 2: 1 save, 1016 bytes used, 1016 bytes free"));
    EXPECT_EQ(view->topLevelItem(0)->child(1)->text(3), QStringLiteral("good"));
    EXPECT_EQ(view->topLevelItem(2)->childCount(), 0);
    EXPECT_TRUE(f.dialog.restore_button->isEnabled());
    EXPECT_TRUE(f.dialog.result_line->text().contains(QStringLiteral("locked again")));
    EXPECT_TRUE(f.reader.model->card().backup_ram_locked());
}

TEST(BramDialog, AnotherCardIsSaidToBeNoTennokoeBankAndOffersNothing)
{
    DialogFixture f(zorvi::make_populous_style_card());
    f.dialog.refresh();
    ASSERT_TRUE(f.wait_for(1));
    EXPECT_EQ(f.dialog.banks_view->topLevelItemCount(), 0);
    EXPECT_TRUE(f.dialog.result_line->text().contains(QStringLiteral("not a Tennokoe Bank")));
    EXPECT_FALSE(f.dialog.save_all_button->isEnabled());
    EXPECT_FALSE(f.dialog.restore_button->isEnabled());
}

TEST(BramDialog, RestoreNamesWhatItOverwritesAndWritesOnlyWhenConfirmed)
{
    QTemporaryDir folder;
    DialogFixture f(zorvi::make_tennokoe_bank_card());
    f.dialog.refresh();
    ASSERT_TRUE(f.wait_for(1));

    // Bank 4's image, saved through the dialog, goes into bank 1.
    f.dialog.select_bank(4);
    f.dialog.save_answer = folder.filePath(QStringLiteral("bank4.bram"));
    f.dialog.save_bank();
    ASSERT_TRUE(f.wait_for(2));
    const auto ram = zorvi::tennokoe_bank_ram();
    const std::vector<std::uint8_t> bank4(ram.begin() + 3 * 2048, ram.end());
    EXPECT_EQ(guitest::read_file_bytes(f.dialog.save_answer), bank4);

    f.dialog.select_bank(1);
    f.dialog.open_answer = f.dialog.save_answer;
    f.dialog.confirm_answer = false;
    f.dialog.restore_bank();
    ASSERT_EQ(f.dialog.confirmations.size(), 1);
    EXPECT_TRUE(f.dialog.confirmations[0].contains(QStringLiteral("MODEL A1, MODEL A2, MODEL A3")))
        << f.dialog.confirmations[0].toStdString();
    EXPECT_FALSE(f.dialog.busy());
    EXPECT_EQ(f.reader.model->card().backup_ram(), ram) << "declined: nothing written";

    f.dialog.confirm_answer = true;
    f.dialog.restore_bank();
    ASSERT_TRUE(f.wait_for(4)); // the write, then the listing again
    std::vector<std::uint8_t> expected = ram;
    std::copy(bank4.begin(), bank4.end(), expected.begin());
    EXPECT_EQ(f.reader.model->card().backup_ram(), expected);
    EXPECT_TRUE(f.reader.model->card().backup_ram_locked());
    EXPECT_EQ(f.dialog.banks_view->topLevelItem(0)->child(0)->text(0), QStringLiteral("MODEL D1"));
    EXPECT_TRUE(f.dialog.result_line->text().contains(QStringLiteral("Backup of the backup RAM as it was: ")));
    // The listing after the restore adds nothing the restore's result said already.
    const QStringList result_lines = f.dialog.result_line->text().split(QLatin1Char('\n'));
    EXPECT_EQ(result_lines.count(QStringLiteral(">Success!")), 1) << f.dialog.result_line->text().toStdString();
    EXPECT_EQ(result_lines.count(QStringLiteral("The card's backup RAM is locked again.")), 1)
        << f.dialog.result_line->text().toStdString();
    // The backup went where backups go (the test run's own data folder), named in the result.
    const QString backups = QString::fromStdString(zorvi::default_bram_backup_folder());
    bool named = false;
    for (const QString& name : QDir(backups).entryList(QDir::Files)) {
        named = named || f.dialog.result_line->text().contains(backups + QStringLiteral("/") + name);
        if (f.dialog.result_line->text().contains(name)) {
            EXPECT_EQ(guitest::read_file_bytes(backups + QStringLiteral("/") + name), ram);
            QFile::remove(backups + QStringLiteral("/") + name);
        }
    }
    EXPECT_TRUE(named) << f.dialog.result_line->text().toStdString();
}

// A name typed without a suffix gets ".bram"; a file under that name, which the dialog never
// asked about, is left as it is.
TEST(BramDialog, SaveAddsTheSuffixToANameWithoutOne)
{
    QTemporaryDir folder;
    DialogFixture f(zorvi::make_tennokoe_bank_card());
    f.dialog.refresh();
    ASSERT_TRUE(f.wait_for(1));
    f.dialog.select_bank(1);
    f.dialog.save_answer = folder.filePath(QStringLiteral("bank1"));
    f.dialog.save_bank();
    ASSERT_TRUE(f.wait_for(2));
    const auto ram = zorvi::tennokoe_bank_ram();
    EXPECT_EQ(guitest::read_file_bytes(folder.filePath(QStringLiteral("bank1.bram"))),
              std::vector<std::uint8_t>(ram.begin(), ram.begin() + 2048));
    EXPECT_FALSE(QFile::exists(f.dialog.save_answer));

    QFile kept(folder.filePath(QStringLiteral("kept.bram")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("a save of its own");
    kept.close();
    f.dialog.save_answer = folder.filePath(QStringLiteral("kept"));
    f.dialog.save_bank();
    ASSERT_TRUE(f.wait_for(3));
    const std::vector<std::uint8_t> after = guitest::read_file_bytes(kept.fileName());
    EXPECT_EQ(std::string(after.begin(), after.end()), "a save of its own");
}

// The file dialogs open where the user saved or restored from last, also in the next dialog.
TEST(BramDialog, FileDialogsOpenInTheFolderUsedLast)
{
    QTemporaryDir folder;
    {
        DialogFixture f(zorvi::make_tennokoe_bank_card());
        f.dialog.refresh();
        ASSERT_TRUE(f.wait_for(1));
        f.dialog.save_answer = folder.filePath(QStringLiteral("all.bram"));
        f.dialog.save_all();
        ASSERT_TRUE(f.wait_for(2));
        f.dialog.select_bank(2);
        f.dialog.save_answer.clear(); // cancelled
        f.dialog.save_bank();
        ASSERT_EQ(f.dialog.proposed_files.size(), 2);
        EXPECT_EQ(f.dialog.proposed_files[1], folder.filePath(QStringLiteral("tennokoe-bank2.bram")));
    }
    DialogFixture again(zorvi::make_tennokoe_bank_card());
    again.dialog.refresh();
    ASSERT_TRUE(again.wait_for(1));
    again.dialog.restore_bank(); // the open dialog is cancelled
    ASSERT_EQ(again.dialog.open_folders.size(), 1);
    EXPECT_EQ(again.dialog.open_folders[0], folder.path());
}

} // namespace
