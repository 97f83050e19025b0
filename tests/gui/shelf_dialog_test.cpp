// The Shelf dialog on a shelf file of the test's own, with a game list in the DAT folder of the
// private home the window tests run with.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/shelf_dialog.h"
#include "catalog/game_db.h"

namespace {

zorvi::ShelfRecord record(const std::string& file, const std::string& bytes)
{
    zorvi::ShelfRecord r;
    r.date = "2024-05-01T12:00:00Z";
    r.file = file;
    r.size = bytes.size();
    r.hashes = zorvi::hash_image(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    r.verdict = "unknown";
    r.standing = "unknown";
    r.source = "added";
    return r;
}

TEST(ShelfDialog, ShowsTheDumpsFiltersThemListsWhatIsMissingAndExports)
{
    QTemporaryDir dir;
    const QString shelf_path = dir.filePath("shelf.sqlite");
    const zorvi::ShelfRecord have = record("/dumps/have.pce", "have"), other = record("/dumps/other.pce", "other");
    const zorvi::ImageHashes lacking = zorvi::hash_image(reinterpret_cast<const unsigned char*>("lacking"), 7);
    {
        auto shelf = zorvi::Shelf::open(shelf_path, nullptr);
        ASSERT_TRUE(shelf);
        (*shelf)->add(have);
        (*shelf)->add(other);
    }
    const QString folder = zorvi::GameDatabase::user_dat_folder();
    QDir().mkpath(folder);
    const QString list_file = folder + "/shelf-dialog-fixture.dat";
    QFile list(list_file);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QString("<?xml version=\"1.0\"?>\n<datafile><header><name>Dialog fixture</name></header>"
                       "<game name=\"Had Game\"><rom name=\"a.pce\" size=\"4\" crc=\"%1\" sha1=\"%2\"/></game>"
                       "<game name=\"Lacking Game\"><rom name=\"b.pce\" size=\"7\" crc=\"%3\"/></game></datafile>\n")
                   .arg(QString::fromStdString(zorvi::crc32_hex(have.hashes.crc32)),
                        QString::fromStdString(have.hashes.sha1),
                        QString::fromStdString(zorvi::crc32_hex(lacking.crc32)))
                   .toUtf8());
    list.close();

    ShelfDialog dialog(shelf_path);
    QFile::remove(list_file);
    EXPECT_EQ(dialog.dump_rows(), 2);
    dialog.set_filter("OTHER.pce");
    EXPECT_EQ(dialog.dump_rows(), 1) << "the filter ignores case";
    dialog.set_filter("");
    EXPECT_EQ(dialog.dump_rows(), 2);

    const int row = static_cast<int>(dialog.list_names().indexOf("Dialog fixture"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(dialog.missing_of(row), QStringList{"Lacking Game"});

    const QString exported = dir.filePath("shelf.dat");
    ASSERT_TRUE(dialog.export_to(exported));
    zorvi::GameDatabase back;
    ASSERT_TRUE(back.load_file(exported).ok());
    EXPECT_EQ(back.judge(other.size, other.hashes).kind, zorvi::Verdict::Kind::verified);
    EXPECT_NE(dialog.status_text().indexOf(exported), -1);
}

// The Verdict column says what each dump proved, its warnings in the tool tip; the export leaves
// a suspect dump out and says so.
TEST(ShelfDialog, ShowsWhatEachDumpProvedAndLeavesASuspectOneOutOfTheExport)
{
    QTemporaryDir dir;
    const QString shelf_path = dir.filePath("shelf.sqlite");
    zorvi::ShelfRecord suspect = record("/dumps/stuck.pce", "stuck");
    suspect.standing = "suspect";
    suspect.warnings = {"data bit 3 is 1 in every byte of the image"};
    zorvi::ShelfRecord older = record("/dumps/older.pce", "older");
    older.standing = zorvi::unchecked_standing;
    {
        auto shelf = zorvi::Shelf::open(shelf_path, nullptr);
        ASSERT_TRUE(shelf);
        for (const zorvi::ShelfRecord* r : {&suspect, &older})
            ASSERT_TRUE((*shelf)->add(*r));
        ASSERT_TRUE((*shelf)->add(record("/dumps/fine.pce", "fine")));
    }
    ShelfDialog dialog(shelf_path);
    EXPECT_EQ(dialog.standings(), (QStringList{"suspect", "not checked", "unknown"}));
    const QStringList tips = dialog.standing_tips();
    ASSERT_EQ(tips.size(), 3);
    EXPECT_EQ(tips[0], "data bit 3 is 1 in every byte of the image");
    EXPECT_TRUE(tips[1].contains("add the file to the shelf again")) << tips[1].toStdString();
    EXPECT_TRUE(tips[2].isEmpty());

    const QString exported = dir.filePath("shelf.dat");
    ASSERT_TRUE(dialog.export_to(exported));
    zorvi::GameDatabase back;
    ASSERT_TRUE(back.load_file(exported).ok());
    EXPECT_EQ(back.entry_count(), 1u);
    EXPECT_EQ(back.judge(suspect.size, suspect.hashes).kind, zorvi::Verdict::Kind::unknown);
    EXPECT_NE(dialog.status_text().indexOf("1 suspect dump(s) left out of the DAT"), -1)
        << dialog.status_text().toStdString();
}

} // namespace
