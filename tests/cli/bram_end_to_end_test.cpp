// "zorvi-dump bram" end to end: the program talks through the tty backend to zorvi-reader-sim
// holding the model's Tennokoe Bank (or another card) on a pseudo-terminal.
#include <gtest/gtest.h>

#include <filesystem>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "sim/demo_cards.h"
#include "support/child_process.h"
#include "support/program_test.h"

namespace fs = std::filesystem;
using zorvi::TennokoeOptions;
using zorvi::testing::ProgramResult;

namespace {

class BramEndToEnd : public zorvi::testing::ProgramTest {
protected:
    fs::path backup_folder() const { return data_home() / "zorvi-dumper" / "backups"; }
    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        // The error_code overload makes a missing folder give an empty list instead of throwing,
        // which tests count as "no backup made".
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(backup_folder(), ec))
            names.push_back(entry.path().string());
        return names;
    }

    ProgramResult dump(const std::string& device, const std::vector<std::string>& args)
    {
        std::vector<std::string> with_device = {"--device", device};
        with_device.insert(with_device.end(), args.begin(), args.end());
        return run_dump(with_device);
    }
};

std::vector<std::uint8_t> bank_of(const std::vector<std::uint8_t>& ram, int bank)
{
    // Banks are numbered from 1, 2048 bytes each: bank 2 is bytes 2048 to 4095.
    return {ram.begin() + (bank - 1) * 2048, ram.begin() + bank * 2048};
}

TEST_F(BramEndToEnd, ListNamesTheSavesOfEachBank)
{
    const std::string device = start_reader({"--card", "tennokoe", "--unformatted", "2"});
    const ProgramResult r = dump(device, {"bram", "list"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* line :
         {"Bank 1: 3 saves, ", "  MODEL A1    id 0100    116 bytes  checksum good\n", "Bank 2: not formatted",
          "Bank 3: 0 saves, 0 bytes used, 2032 bytes free\n", "  MODEL D2    id 0401     32 bytes  checksum good\n",
          "The card's backup RAM is locked again.\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    // The same simulated reader is used again: after each command the card's RAM is locked again.
    const ProgramResult json = dump(device, {"bram", "list", "--json"});
    EXPECT_EQ(json.exit_code, 0) << json.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_EQ(o["result"].toString(), "success");
    EXPECT_EQ(o["lock"].toString(), "locked");
    const QJsonArray banks = o["banks"].toArray();
    ASSERT_EQ(banks.size(), 4);
    EXPECT_EQ(banks[0].toObject()["saves"].toArray()[1].toObject()["name"].toString(), "MODEL A2");
    EXPECT_FALSE(banks[1].toObject()["formatted"].toBool());
    // Empty bank 3 shows 2032 free, so 16 bytes of every bank never count as free. Bank 4's two
    // saves take 216 and 32 bytes, leaving 1784.
    EXPECT_EQ(banks[3].toObject()["free"].toInt(), 2048 - 16 - 216 - 32);
}

TEST_F(BramEndToEnd, ReadGivesTheExactRamAndEachExactBank)
{
    const auto ram = zorvi::tennokoe_bank_ram();
    // The reader bit-reverses only writes, so reads must still give the exact RAM.
    const std::string device = start_reader({"--card", "tennokoe", "--reversed-writes"});
    const ProgramResult all = dump(device, {"bram", "read", path("all.bram")});
    EXPECT_EQ(all.exit_code, 0) << all.err;
    EXPECT_EQ(read_file(path("all.bram")), ram);
    for (int bank = 1; bank <= 4; ++bank) {
        const std::string file = path("bank" + std::to_string(bank) + ".bram");
        const ProgramResult one = dump(device, {"bram", "read", "--bank", std::to_string(bank), file});
        EXPECT_EQ(one.exit_code, 0) << one.err;
        EXPECT_EQ(read_file(file), bank_of(ram, bank)) << "bank " << bank;
    }
    // An existing file stays without --force.
    const ProgramResult again = dump(device, {"bram", "read", path("all.bram")});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
}

TEST_F(BramEndToEnd, WriteChangesOneBankOrRestoresAllAndKeepsABackup)
{
    const auto ram = zorvi::tennokoe_bank_ram();
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "bit-reversed writes" : "writes as sent");
        // The backup folder is cleared on each pass, so each write is expected to leave exactly
        // one backup.
        fs::remove_all(backup_folder());
        std::vector<std::string> options = {"--card", "tennokoe"};
        if (reversed)
            options.push_back("--reversed-writes");
        const std::string device = start_reader(options);

        // Bank 4's image into bank 2: only bank 2 changes.
        write_file(path("bank4.bram"), bank_of(ram, 4));
        const ProgramResult w = dump(device, {"bram", "write", "--bank", "2", path("bank4.bram")});
        EXPECT_EQ(w.exit_code, 0) << w.out << w.err;
        ASSERT_EQ(backups().size(), 1u);
        EXPECT_NE(w.out.find("Backup of the backup RAM as it was: " + backups().front()), std::string::npos) << w.out;
        EXPECT_EQ(read_file(backups().front()), ram);
        EXPECT_NE(w.out.find("The card's backup RAM is locked again."), std::string::npos) << w.out;
        // --force is needed because after.bram already exists from the earlier pass or the earlier
        // read.
        ASSERT_EQ(dump(device, {"bram", "read", "--force", path("after.bram")}).exit_code, 0);
        std::vector<std::uint8_t> expected = ram;
        // Bank 2, bytes 2048 to 4095, takes bank 4's bytes from offset 6144; the other three banks
        // stay as they were.
        std::copy_n(ram.begin() + 3 * 2048, 2048, expected.begin() + 2048);
        EXPECT_EQ(read_file(path("after.bram")), expected);

        // The backup, written back as a whole, restores all four banks.
        const std::string backup = backups().front();
        // The backup is a whole 8192-byte image, so without --bank it is written to all four
        // banks.
        const ProgramResult restore = dump(device, {"bram", "write", backup});
        EXPECT_EQ(restore.exit_code, 0) << restore.out << restore.err;
        ASSERT_EQ(dump(device, {"bram", "read", "--force", path("after.bram")}).exit_code, 0);
        EXPECT_EQ(read_file(path("after.bram")), ram);
    }
}

// Which cards are taken for a Tennokoe Bank is the session's table; here, what the program says.
TEST_F(BramEndToEnd, OtherCardsAreNotATennokoeBank)
{
    write_file(path("bank.bram"), bank_of(zorvi::tennokoe_bank_ram(), 1));
    const std::string device = start_reader({"--card", "256K"});
    const ProgramResult r = dump(device, {"bram", "write", "--bank", "1", path("bank.bram")});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("not a Tennokoe Bank"), std::string::npos) << r.err;
    // The card is refused before anything is backed up.
    EXPECT_TRUE(backups().empty());
}

TEST_F(BramEndToEnd, ANonHubmFileIsRefusedWithoutForce)
{
    const std::string device = start_reader({"--card", "tennokoe"});
    // 2048 bytes of 0xFF are not a formatted bank, so the error must name the missing HUBM and
    // point to --force, and no backup is made.
    write_file(path("blank.bram"), std::vector<std::uint8_t>(2048, 0xFF));
    const ProgramResult refused = dump(device, {"bram", "write", "--bank", "3", path("blank.bram")});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("HUBM"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_TRUE(backups().empty());

    const ProgramResult forced = dump(device, {"bram", "write", "--bank", "3", "--force", path("blank.bram")});
    EXPECT_EQ(forced.exit_code, 0) << forced.out << forced.err;
    // A forced write goes ahead and backs up the RAM first.
    EXPECT_EQ(backups().size(), 1u);
}

// What most cards hold, one bank never formatted, goes back as it was read.
TEST_F(BramEndToEnd, AnImageReadFromTheCardIsWrittenBackWithoutForce)
{
    const std::string device = start_reader({"--card", "tennokoe", "--unformatted", "2"});
    ASSERT_EQ(dump(device, {"bram", "read", path("card.bram")}).exit_code, 0);
    // An image read from this card, unformatted bank included, is accepted without --force, and
    // nothing differs.
    const ProgramResult r = dump(device, {"bram", "write", path("card.bram")});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("All four banks: 0 byte(s) differed"), std::string::npos) << r.out;
}

// A file is listed as the card's RAM is, with no reader anywhere (the default address is a USB
// reader that is not there).
TEST_F(BramEndToEnd, ListShowsTheBanksOfAFileWithoutTheCard)
{
    TennokoeOptions bank2_unformatted;
    bank2_unformatted.unformatted_bank = 2;
    const auto ram = zorvi::tennokoe_bank_ram(bank2_unformatted);
    write_file(path("all.bram"), ram);
    write_file(path("bank4.bram"), bank_of(ram, 4));
    write_file(path("short.bram"), std::vector<std::uint8_t>(100, 0));

    // No --device is given, and listing a file must not reach for a reader.
    const ProgramResult all = run_dump({"bram", "list", path("all.bram")});
    EXPECT_EQ(all.exit_code, 0) << all.err;
    for (const char* line :
         {"all.bram: 8192 bytes, all four banks\n", "Bank 1: 3 saves, ",
          "  MODEL A1    id 0100    116 bytes  checksum good\n", "Bank 2: not formatted", "Bank 4: 2 saves, "})
        EXPECT_NE(all.out.find(line), std::string::npos) << line << "\n" << all.out;

    const ProgramResult one = run_dump({"bram", "list", "--json", path("bank4.bram")});
    EXPECT_EQ(one.exit_code, 0) << one.err;
    // With --json the readable summary goes to stderr and the JSON object to stdout.
    EXPECT_NE(one.err.find("The bank: 2 saves, 248 bytes used, 1784 bytes free\n"), std::string::npos) << one.err;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(one.out)).object();
    EXPECT_EQ(o["result"].toString(), "success");
    EXPECT_EQ(o["size"].toInt(), 2048);
    const QJsonArray banks = o["banks"].toArray();
    ASSERT_EQ(banks.size(), 1);
    // A one-bank file's entry carries no bank number, since which bank it came from is unknown.
    EXPECT_FALSE(banks[0].toObject().contains("bank"));
    EXPECT_EQ(banks[0].toObject()["saves"].toArray()[1].toObject()["name"].toString(), "MODEL D2");

    const ProgramResult wrong = run_dump({"bram", "list", "--json", path("short.bram")});
    EXPECT_EQ(wrong.exit_code, 1);
    // 100 bytes is neither 2048 nor 8192, so the file is refused, and the JSON result still
    // reports "failed".
    EXPECT_NE(wrong.err.find("has 100 bytes; a backup-RAM image has 2048 (one bank) or 8192"), std::string::npos)
        << wrong.err;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(wrong.out)).object()["result"].toString(), "failed");
}

// identify tells a backup-RAM image from a ROM and lists its saves in place of a verdict.
TEST_F(BramEndToEnd, IdentifyTellsABackupRamImageAndListsItsSaves)
{
    const auto ram = zorvi::tennokoe_bank_ram();
    write_file(path("all.bram"), ram);
    write_file(path("bank1.bram"), bank_of(ram, 1));

    const ProgramResult r = run_dump({"identify", path("all.bram"), path("bank1.bram")});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* line : {"Backup-RAM image of all four banks, not a HuCard ROM", "Bank 4: 2 saves, ",
                             "Backup-RAM image of one bank, not a HuCard ROM", "The bank: 3 saves, "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    // A backup-RAM image gets no ROM verdict and no cartridge section.
    EXPECT_EQ(r.out.find("Unknown"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Cartridge information"), std::string::npos) << r.out;

    const ProgramResult json = run_dump({"identify", "--json", path("all.bram")});
    EXPECT_EQ(json.exit_code, 0) << json.err;
    const QJsonArray banks =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object()["backup_ram"].toArray();
    ASSERT_EQ(banks.size(), 4);
    EXPECT_EQ(banks[1].toObject()["saves"].toArray()[0].toObject()["name"].toString(), "MODEL B1");
}

TEST_F(BramEndToEnd, AReaderThatStallsMidWriteFailsNamingTheBackup)
{
    // 16 block reads find and read the RAM, and two more ask whether the reader takes requests
    // ahead; the reader falls silent in the read-backs of the write.
    const std::string device = start_reader({"--card", "tennokoe", "--stall-after", "20"});
    write_file(path("bank4.bram"), bank_of(zorvi::tennokoe_bank_ram(), 4));
    const ProgramResult r = dump(device, {"bram", "write", "--bank", "1", path("bank4.bram")});
    EXPECT_EQ(r.exit_code, 1);
    // The backup is written before the write begins, so it exists even though the reader stalled.
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_NE(r.err.find("stopped answering"), std::string::npos) << r.err;
    // The error gives the full restore command with the backup's path, so the user can write the
    // old RAM back.
    EXPECT_NE(r.err.find("zorvi-dump bram write " + backups().front()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("take it out of the reader"), std::string::npos) << r.err;
}

} // namespace
