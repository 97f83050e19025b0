// The backup-RAM session against the in-process reader model's Tennokoe Bank, on a clock that
// moves only when the link waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "card/bram_image.h"
#include "device/commands.h"
#include "device/file_path.h"
#include "device/result.h"
#include "support/device_query.h"
#include "dump/bram_session.h"
#include "sim/demo_cards.h"
#include "sim/sim_device.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

using test::card_of_size;
using test::read_file;
namespace fs = std::filesystem;

std::string reason_text(const BramOutcome& out)
{
    return message_text(out.result.reason).toStdString();
}

std::vector<ReceivedCommand> writes_inside_ram_area(const test::SimReader& reader)
{
    std::vector<ReceivedCommand> writes;
    for (const ReceivedCommand& c : reader.commands())
        if (c.command == command_write_byte && c.address >= 0x80000 && c.address < 0x88000)
            writes.push_back(c);
    return writes;
}

ReaderConfig writes_reversed(bool reversed)
{
    ReaderConfig config;
    config.reversed_writes = reversed;
    return config;
}

// A bank image other than the card's: bank 4's saves, with one data byte changed and its
// checksum set right again, so the image is sound and differs from the card in a few bytes.
std::vector<std::uint8_t> edited_bank(const std::vector<std::uint8_t>& ram, int from_bank)
{
    std::vector<std::uint8_t> bank(ram.begin() + (from_bank - 1) * 2048, ram.begin() + from_bank * 2048);
    const BramBank parsed = parse_bram_bank(bank.data(), bank.size());
    const std::size_t save = parsed.saves.at(0).offset;
    bank[save + 20] = static_cast<std::uint8_t>(bank[save + 20] + 1);
    const std::uint16_t checksum = static_cast<std::uint16_t>(bank[save + 2] | bank[save + 3] << 8) - 1;
    bank[save + 2] = static_cast<std::uint8_t>(checksum);
    bank[save + 3] = static_cast<std::uint8_t>(checksum >> 8);
    return bank;
}

std::vector<std::uint8_t> first_bank()
{
    const auto ram = tennokoe_bank_ram();
    return {ram.begin(), ram.begin() + 2048};
}

class BramSessionTest : public ::testing::Test {
protected:
    BramOutcome run(test::SimReader& reader, BramRequest request, const std::atomic_bool& cancel = never)
    {
        if (request.backup_folder.empty())
            request.backup_folder = (fs::path(folder_.path().toStdString()) / "backups").string();
        EXPECT_TRUE(reader.port.open_port().ok());
        return run_bram_session(&reader.port, request, {}, cancel);
    }
    std::string path(const std::string& name) const { return (fs::path(folder_.path().toStdString()) / name).string(); }
    std::vector<std::string> backups() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs_path(path("backups")), ec))
            names.push_back(utf8_of(entry.path()));
        return names;
    }

    static inline const std::atomic_bool never{false};
    QTemporaryDir folder_;
};

TEST_F(BramSessionTest, ListsTheBanksInEitherWriteOrderAndLocksAgain)
{
    for (const bool reversed : {false, true}) {
        test::SimReader reader(make_tennokoe_bank_card(), writes_reversed(reversed));
        const BramOutcome out = run(reader, {});
        ASSERT_TRUE(out.result.ok()) << out.result;
        EXPECT_TRUE(out.tennokoe);
        EXPECT_EQ(out.reversed_writes, reversed);
        EXPECT_EQ(out.ram, tennokoe_bank_ram());
        ASSERT_EQ(out.banks.size(), 4u);
        ASSERT_EQ(out.banks[0].saves.size(), 3u);
        EXPECT_EQ(out.banks[0].saves[0].name, "MODEL A1");
        EXPECT_EQ(out.banks[1].saves.size(), 1u);
        EXPECT_TRUE(out.banks[2].sound());
        EXPECT_TRUE(out.banks[2].saves.empty());
        EXPECT_EQ(out.banks[3].saves.at(1).name, "MODEL D2");
        EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
        EXPECT_TRUE(reader.model->card().backup_ram_locked());
        EXPECT_TRUE(writes_inside_ram_area(reader).empty());
        EXPECT_TRUE(backups().empty());
    }
}

TEST_F(BramSessionTest, ReadsTheWholeRamOrOneBankIntoAFile)
{
    const auto ram = tennokoe_bank_ram();
    for (const int bank : {0, 1, 4}) {
        test::SimReader reader(make_tennokoe_bank_card());
        BramRequest request;
        request.action = BramAction::read;
        request.bank = bank;
        request.file = path("bank" + std::to_string(bank) + ".bram");
        const BramOutcome out = run(reader, request);
        ASSERT_TRUE(out.result.ok()) << out.result;
        const std::vector<std::uint8_t> expected =
            bank == 0 ? ram : std::vector<std::uint8_t>(ram.begin() + (bank - 1) * 2048, ram.begin() + bank * 2048);
        EXPECT_EQ(read_file(request.file), expected) << "bank " << bank;
        EXPECT_FALSE(fs::exists(request.file + ".part"));
        EXPECT_TRUE(reader.model->card().backup_ram_locked());
    }
}

TEST_F(BramSessionTest, AnExistingFileIsKeptWithoutReplace)
{
    const std::string file = path("saves.bram");
    {
        std::ofstream(file) << "mine";
    }
    test::SimReader reader(make_tennokoe_bank_card());
    BramRequest request;
    request.action = BramAction::read;
    request.file = file;
    const BramOutcome out = run(reader, request);
    EXPECT_FALSE(out.result.ok());
    EXPECT_NE(reason_text(out).find("already exists"), std::string::npos) << out.result;
    EXPECT_EQ(read_file(file).size(), 4u);
    EXPECT_TRUE(reader.commands().empty()); // the reader was not even asked
}

TEST_F(BramSessionTest, WritingOneBankChangesOnlyItsDifferingBytesAndKeepsABackup)
{
    for (const bool reversed : {false, true}) {
        fs::remove_all(path("backups"));
        test::SimReader reader(make_tennokoe_bank_card(), writes_reversed(reversed));
        const auto before = tennokoe_bank_ram();
        BramRequest request;
        request.action = BramAction::write;
        request.bank = 2;
        request.image = edited_bank(before, 4);
        const BramOutcome out = run(reader, request);
        ASSERT_TRUE(out.result.ok()) << out.result;

        std::vector<std::uint8_t> expected = before;
        std::copy(request.image.begin(), request.image.end(), expected.begin() + 2048);
        EXPECT_EQ(reader.model->card().backup_ram(), expected);
        int differing = 0;
        for (std::size_t i = 0; i < before.size(); ++i)
            differing += before[i] != expected[i];
        EXPECT_EQ(out.bytes_to_write, differing);
        EXPECT_EQ(out.bytes_written, differing);
        // Only the differing bytes were written, each once, all inside bank 2.
        const auto writes = writes_inside_ram_area(reader);
        EXPECT_EQ(static_cast<int>(writes.size()), differing);
        for (const ReceivedCommand& w : writes)
            EXPECT_TRUE(w.address >= 0x80800 && w.address < 0x81000) << std::hex << w.address;

        ASSERT_EQ(backups().size(), 1u);
        EXPECT_EQ(out.backup_file, backups().front());
        EXPECT_EQ(read_file(out.backup_file), before);
        EXPECT_NE(out.backup_file.find("tennokoe-bank-"), std::string::npos);
        EXPECT_TRUE(reader.model->card().backup_ram_locked());
        EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
    }
}

TEST_F(BramSessionTest, AnImageOfAllFourBanksRestoresThemAll)
{
    // A card whose battery died, given back what a healthy card holds: four sound banks, or sound
    // banks beside an unformatted one, as read from most cards (no --force needed for either).
    TennokoeOptions dead;
    dead.dead_battery = true;
    TennokoeOptions bank2_unformatted;
    bank2_unformatted.unformatted_bank = 2;
    for (const TennokoeOptions& source : {TennokoeOptions{}, bank2_unformatted}) {
        SCOPED_TRACE(source.unformatted_bank);
        const std::vector<std::uint8_t> image = tennokoe_bank_ram(source);
        test::SimReader reader(make_tennokoe_bank_card(dead), writes_reversed(true));
        BramRequest request;
        request.action = BramAction::write;
        request.image = image;
        const BramOutcome out = run(reader, request);
        ASSERT_TRUE(out.result.ok()) << out.result;
        EXPECT_EQ(reader.model->card().backup_ram(), image);
        EXPECT_EQ(read_file(out.backup_file), tennokoe_bank_ram(dead));
        EXPECT_TRUE(reader.model->card().backup_ram_locked());
    }
}

// A reader that takes a request while it answers gets the writes sent ahead of their answers;
// one that does not, one write at a time. Both end with the image in the RAM, on a line without
// timing and on one with the bridge's packets.
TEST_F(BramSessionTest, WritesGoAheadOnlyOnAReaderThatQueuesThem)
{
    TennokoeOptions dead;
    dead.dead_battery = true;
    const std::vector<std::uint8_t> image = tennokoe_bank_ram();
    for (const bool timing : {false, true}) {
        for (const bool queues : {true, false}) {
            SCOPED_TRACE(std::string(timing ? "timed, " : "untimed, ") + (queues ? "queues" : "does not queue"));
            ReaderConfig config;
            config.link_timing = timing;
            config.queues_requests = queues;
            test::SimReader reader(make_tennokoe_bank_card(dead), config);
            BramRequest request;
            request.action = BramAction::write;
            request.image = image;
            const BramOutcome out = run(reader, request);
            ASSERT_TRUE(out.result.ok()) << out.result;
            EXPECT_EQ(reader.model->card().backup_ram(), image);
            EXPECT_EQ(out.bytes_written, out.bytes_to_write);
            EXPECT_EQ(out.retries, 0);
            EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
            // Without timing a request counts as sent ahead when an answer before it is unread.
            if (!timing && queues) {
                EXPECT_GE(reader.model->requests_while_sending(), out.bytes_to_write) << "writes were not sent ahead";
            }
            if (!queues) {
                EXPECT_EQ(reader.model->requests_while_sending(), 0);
            }
        }
    }
}

// A slip among writes sent ahead: the run is dropped and its lines written one at a time, and the
// RAM is read again as a whole at the end. The image ends in the RAM and the session says so.
TEST_F(BramSessionTest, ASlipAmongWritesSentAheadStillEndsWithTheImage)
{
    struct Case {
        const char* what;
        bool timing;
        ReaderFaults faults;
    };
    ReaderFaults doubled; // the unlock takes five writes; this one is inside the first run
    doubled.double_write_answer = 5 + 30;
    ReaderFaults noisy;
    noisy.garble_one_in = 500;
    noisy.garble_seed = 3;
    const Case cases[] = {
        {"a write answered twice", false, doubled},
        {"a write answered twice, timed", true, doubled},
        {"a noisy line", false, noisy},
        {"a noisy line, timed", true, noisy},
    };
    TennokoeOptions dead;
    dead.dead_battery = true;
    const std::vector<std::uint8_t> image = tennokoe_bank_ram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderConfig config;
        config.link_timing = c.timing;
        config.faults = c.faults;
        test::SimReader reader(make_tennokoe_bank_card(dead), config);
        BramRequest request;
        request.action = BramAction::write;
        request.image = image;
        const BramOutcome out = run(reader, request);
        ASSERT_TRUE(out.result.ok()) << out.result;
        EXPECT_EQ(reader.model->card().backup_ram(), image);
        EXPECT_GT(out.retries, 0);
        EXPECT_GT(reader.model->requests_while_sending(), 0) << "nothing was sent ahead";
        // The whole RAM read again after the writes: the last 1024-byte reads of the RAM come after
        // the last write into it.
        const auto commands = reader.commands();
        const auto last_write = std::find_if(commands.rbegin(), commands.rend(), [](const ReceivedCommand& c) {
            return c.command == command_write_byte && c.address >= 0x80000 && c.address < 0x82000;
        });
        const auto whole_reads = std::count_if(commands.rbegin(), last_write, [](const ReceivedCommand& c) {
            return c.command == command_read_block && c.length == 1024 && c.address >= 0x80000 && c.address < 0x82000;
        });
        EXPECT_GE(whole_reads, 8);
        EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
    }
}

TEST_F(BramSessionTest, WritingWhatTheCardHoldsWritesNothing)
{
    test::SimReader reader(make_tennokoe_bank_card());
    BramRequest request;
    request.action = BramAction::write;
    request.bank = 1;
    request.image = first_bank();
    const BramOutcome out = run(reader, request);
    ASSERT_TRUE(out.result.ok()) << out.result;
    EXPECT_EQ(out.bytes_to_write, 0);
    EXPECT_TRUE(writes_inside_ram_area(reader).empty());
}

TEST_F(BramSessionTest, OtherCardsAreNotTakenForATennokoeBankAndGetNoWriteThere)
{
    struct Case {
        const char* what;
        HuCard card;
        SlotState slot;
    };
    std::vector<Case> cases;
    cases.push_back({"a 256 KB ROM card", card_of_size(256 * 1024), SlotState::card});
    cases.push_back({"a 1 MB ROM card", card_of_size(1024 * 1024), SlotState::card});
    cases.push_back({"a Populous-style card", make_populous_style_card(), SlotState::card});
    cases.push_back({"an empty slot", card_of_size(256 * 1024), SlotState::empty});
    for (const Case& c : cases) {
        ReaderConfig config;
        config.slot = c.slot;
        test::SimReader reader(c.card, config);
        BramRequest request;
        request.action = BramAction::write;
        request.bank = 1;
        request.image = first_bank();
        const BramOutcome out = run(reader, request);
        EXPECT_EQ(out.result.outcome, Outcome::failure) << c.what;
        EXPECT_FALSE(out.tennokoe) << c.what;
        EXPECT_NE(reason_text(out).find("not a Tennokoe Bank"), std::string::npos) << c.what << ": " << out.result;
        EXPECT_TRUE(writes_inside_ram_area(reader).empty()) << c.what;
        EXPECT_TRUE(backups().empty()) << c.what;
        for (const ReceivedCommand& w : reader.commands()) {
            if (w.command == command_write_byte) {
                EXPECT_TRUE(w.address >= 0xC0000 && w.address <= 0xF0001) << c.what << std::hex << w.address;
            }
        }
    }
}

TEST_F(BramSessionTest, ARefusedImageIsNotWrittenUnlessForced)
{
    const auto ram = tennokoe_bank_ram();
    std::vector<std::uint8_t> bad_checksum = edited_bank(ram, 1);
    bad_checksum[16 + 40] ^= 0x40; // inside the first save's data
    std::vector<std::uint8_t> bank2_header_damaged = ram;
    bank2_header_damaged[2048 + 5] ^= 0x01; // the end of the RAM, as bank 2's header gives it
    struct Case {
        const char* what;
        std::vector<std::uint8_t> image;
        int bank;
        const char* expected;
    };
    const Case cases[] = {
        {"no HUBM header", std::vector<std::uint8_t>(2048, 0x00), 3, "HUBM"},
        {"a failing checksum", bad_checksum, 1, "checksum"},
        {"all banks, none formatted", std::vector<std::uint8_t>(8192, 0x00), 0, "no bank of the image has"},
        {"all banks, one header damaged", bank2_header_damaged, 0, "bank 2 of the image: the header gives the end"},
        {"a bank image for all banks", edited_bank(ram, 1), 0, "bytes"},
    };
    for (const Case& c : cases) {
        test::SimReader reader(make_tennokoe_bank_card());
        BramRequest request;
        request.action = BramAction::write;
        request.bank = c.bank;
        request.image = c.image;
        const BramOutcome out = run(reader, request);
        EXPECT_FALSE(out.result.ok()) << c.what;
        EXPECT_NE(reason_text(out).find(c.expected), std::string::npos) << c.what << ": " << out.result;
        EXPECT_TRUE(reader.commands().empty()) << c.what;
        EXPECT_EQ(reader.model->card().backup_ram(), ram) << c.what;
        EXPECT_TRUE(backups().empty()) << c.what;
    }

    // Forced, the blank bank is written as given, with a backup first.
    test::SimReader reader(make_tennokoe_bank_card());
    BramRequest request;
    request.action = BramAction::write;
    request.bank = 3;
    request.image = std::vector<std::uint8_t>(2048, 0x00);
    request.force = true;
    const BramOutcome out = run(reader, request);
    ASSERT_TRUE(out.result.ok()) << out.result;
    std::vector<std::uint8_t> expected = ram;
    std::fill(expected.begin() + 4096, expected.begin() + 6144, 0);
    EXPECT_EQ(reader.model->card().backup_ram(), expected);
    EXPECT_EQ(read_file(out.backup_file), ram);
}

TEST_F(BramSessionTest, AReaderThatStallsMidWriteFailsNamingTheBackup)
{
    // 4 locked looks, 4 looks after the unlock, 8 blocks of RAM, the two reads that ask whether
    // the reader takes requests ahead: the next block reads are the read-backs of the write, one a
    // line (of 127). 64 are answered, then nothing more.
    ReaderFaults faults;
    faults.stall_after_blocks = 20 + 64;
    test::SimReader reader(make_tennokoe_bank_card(), faults);
    BramRequest request;
    request.action = BramAction::write;
    request.image = tennokoe_bank_ram();
    std::fill(request.image.begin() + 16, request.image.begin() + 2048, 0x5A); // forced garbage into bank 1
    request.force = true;
    const BramOutcome out = run(reader, request);
    EXPECT_EQ(out.result.outcome, Outcome::timeout) << out.result;
    ASSERT_FALSE(out.backup_file.empty());
    EXPECT_NE(reason_text(out).find(out.backup_file), std::string::npos) << out.result;
    EXPECT_EQ(read_file(out.backup_file), tennokoe_bank_ram());
    EXPECT_GT(out.bytes_written, 0);
    EXPECT_LT(out.bytes_written, out.bytes_to_write);
    EXPECT_EQ(out.lock, BramOutcome::Lock::failed);
    ASSERT_FALSE(out.notes.empty());
    EXPECT_NE(message_text(out.notes.front()).toStdString().find("take it out of the reader"), std::string::npos);
}

// A line that changes the value of every byte write to one card address on its way, like a RAM
// cell that does not keep what it is given.
class StuckCellLink final : public Transport {
public:
    StuckCellLink(std::unique_ptr<Transport> inner, std::uint32_t address, int* writes_to_cell)
        : inner_(std::move(inner)), address_(address), writes_to_cell_(writes_to_cell)
    {
    }
    Transfer write(const unsigned char* bytes, int count) override
    {
        if (count != frame_size || bytes[frame_command_offset] != command_write_byte)
            return inner_->write(bytes, count);
        const std::uint32_t address =
            bytes[frame_address_offset] | bytes[frame_address_offset + 1] << 8 | bytes[frame_address_offset + 2] << 16;
        if (address != address_)
            return inner_->write(bytes, count);
        CommandFrame changed;
        std::copy_n(bytes, frame_size, changed.begin());
        changed[frame_value_offset] ^= 0x10;
        seal_frame(changed.data());
        ++*writes_to_cell_;
        return inner_->write(changed.data(), frame_size);
    }
    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        return inner_->read(buffer, count, deadline);
    }
    Transfer waiting() override { return inner_->waiting(); }
    Result purge() override { return inner_->purge(); }
    bool unplugged() const override { return inner_->unplugged(); }
    int packet_payload() const override { return inner_->packet_payload(); }

private:
    std::unique_ptr<Transport> inner_;
    std::uint32_t address_;
    int* writes_to_cell_;
};

TEST_F(BramSessionTest, AByteThatDoesNotTakeIsWrittenThreeTimesMoreThenFails)
{
    test::SimReader reader(make_tennokoe_bank_card());
    const auto ram = tennokoe_bank_ram();
    BramRequest request;
    request.action = BramAction::write;
    request.bank = 2;
    request.image = edited_bank(ram, 4);
    request.backup_folder = path("backups");
    // The first byte of bank 2 that the write changes.
    std::uint32_t cell = 0;
    for (std::size_t i = 0; i < 2048; ++i) {
        if (request.image[i] != ram[2048 + i]) {
            cell = static_cast<std::uint32_t>(0x80000 + 2048 + i);
            break;
        }
    }
    ASSERT_NE(cell, 0u);
    int writes_to_cell = 0;
    USBPortWin port(
        [&]() -> Expected<std::unique_ptr<Transport>> {
            return std::unique_ptr<Transport>(
                std::make_unique<StuckCellLink>(make_sim_transport(reader.model), cell, &writes_to_cell));
        },
        &reader.port.clock());
    ASSERT_TRUE(port.open_port().ok());
    const BramOutcome out = run_bram_session(&port, request, {}, never);
    EXPECT_EQ(out.result.outcome, Outcome::failure);
    EXPECT_EQ(writes_to_cell, 4);
    char address[16];
    std::snprintf(address, sizeof address, "0x%05X", cell);
    EXPECT_NE(reason_text(out).find(address), std::string::npos) << out.result;
    EXPECT_NE(reason_text(out).find(out.backup_file), std::string::npos) << out.result;
    EXPECT_TRUE(reader.model->card().backup_ram_locked());
    EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
}

TEST_F(BramSessionTest, ACancelledWriteStopsLocksAndNamesTheBackup)
{
    test::SimReader reader(make_tennokoe_bank_card());
    BramRequest request;
    request.action = BramAction::write;
    request.image = tennokoe_bank_ram();
    std::fill(request.image.begin(), request.image.end(), 0x00);
    request.force = true;
    request.backup_folder = path("backups");
    std::atomic_bool cancel{false};
    BramCallbacks callbacks;
    callbacks.progress = [&](BramPhase phase, int done, int) {
        if (phase == BramPhase::writing && done > 100)
            cancel = true;
    };
    ASSERT_TRUE(reader.port.open_port().ok());
    const BramOutcome out = run_bram_session(&reader.port, request, callbacks, cancel);
    EXPECT_EQ(out.result.outcome, Outcome::canceled);
    EXPECT_NE(reason_text(out).find(out.backup_file), std::string::npos) << out.result;
    EXPECT_LT(out.bytes_written, out.bytes_to_write);
    EXPECT_TRUE(reader.model->card().backup_ram_locked());
    EXPECT_EQ(out.lock, BramOutcome::Lock::locked);
}

} // namespace
} // namespace zorvi
