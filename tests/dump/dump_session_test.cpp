// The one dump operation of both programs, against the in-process reader model on a clock that
// moves only when the link waits.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "dump/dump_report.h"
#include "dump/dump_session.h"
#include "dump/file_naming.h"
#include "dump/part_file.h"
#include "dump/reader_memory.h"
#include "words/verdict_text.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "support/device_query.h"
#include "device/commands.h"
#include "device/in_step_link.h"
#include "sim/demo_cards.h"
#include "sim/sim_device.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

using test::card_of_size;
using test::head;
using test::read_file;

namespace fs = std::filesystem;

std::string read_text(const std::string& path)
{
    const auto bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

// A user's game list naming `rom` as a made-up fixture game, with the checksums computed from the
// image itself. Each list format is read by the catalog's own tests; one is enough here.
QByteArray fixture_dat(const std::vector<std::uint8_t>& rom, const std::string& game)
{
    const ImageHashes h = hash_image(rom.data(), rom.size());
    const std::string text = "clrmamepro (\n\tname \"Fixture list\"\n\tversion \"7\"\n)\n\ngame (\n\tname \"" + game +
                             "\"\n\trom ( name \"" + game + ".pce\" size " + std::to_string(rom.size()) + " crc " +
                             crc32_hex(h.crc32) + " md5 " + h.md5 + " sha1 " + h.sha1 + " )\n)\n";
    return QByteArray::fromStdString(text);
}

// Whole-block reads; detection reads the first block twice besides its short windows (the two
// readings are also what asks a reader whether it takes requests sent ahead).
long block_reads(const test::SimReader& reader)
{
    long reads = 0;
    for (const ReceivedCommand& c : reader.commands())
        reads += c.command == command_read_block && c.length == 1024;
    return reads;
}
constexpr long detection_block_reads = 2;
// The first reading takes its first block from the kilobyte detection confirmed.
constexpr long first_block_known = 1;

class DumpSessionTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    DumpOutcome dump(test::SimReader& reader, DumpRequest request, std::optional<int> cancel_after = {})
    {
        EXPECT_TRUE(reader.port.open_port().ok());
        std::atomic_bool cancel{false};
        DumpSessionCallbacks callbacks;
        callbacks.progress = [&](DumpPhase, std::int32_t done, std::int32_t) {
            if (cancel_after && done >= *cancel_after)
                cancel = true;
        };
        const DumpOutcome outcome = run_dump_session(&reader.port, request, database, callbacks, cancel);
        EXPECT_TRUE(reader.port.is_open()) << "the port is left to the one who opened it, on every path";
        reader.port.close_port();
        return outcome;
    }

    DumpRequest request_for(const std::string& name, std::int32_t size) const
    {
        DumpRequest request;
        request.file = path(name);
        request.rom_size = size;
        request.reader_address = "sim:test";
        request.program = "zorvi-test 9.9";
        return request;
    }

    QTemporaryDir dir;
    GameDatabase database;
};

TEST_F(DumpSessionTest, AListedCardIsVerifiedByNameAndReadOnce)
{
    test::SimReader reader(card_of_size(0x40000));
    ASSERT_TRUE(database.load_bytes(fixture_dat(reader.rom(), "Fixture Game (Test)"), "fixture.dat").ok());

    DumpRequest request;
    request.into_folder = dir.path().toStdString();
    request.rom_size = 0x40000;
    const DumpOutcome outcome = dump(reader, request);
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(outcome.verdict.kind, Verdict::Kind::verified);
    EXPECT_EQ(outcome.verdict.game_name, "Fixture Game (Test)");
    EXPECT_EQ(outcome.verification, DumpOutcome::Verification::not_needed);
    EXPECT_EQ(outcome.file, path("Fixture Game (Test).pce"));
    EXPECT_TRUE(read_file(outcome.file) == reader.rom());
    EXPECT_EQ(block_reads(reader), detection_block_reads + 0x40000 / 1024 - first_block_known)
        << "detection and one reading";
    EXPECT_TRUE(outcome.part_file.empty());
}

TEST_F(DumpSessionTest, AnUnlistedCardIsUnknownAndReadTwice)
{
    test::SimReader reader(card_of_size(0x8000));
    DumpRequest request;
    request.into_folder = dir.path().toStdString();
    const DumpOutcome outcome = dump(reader, request);
    // Without a size the dump is as long as the largest card; the model mirrors the 32 KB.
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(outcome.verdict.kind, Verdict::Kind::unknown);
    EXPECT_EQ(outcome.verification, DumpOutcome::Verification::passed);
    EXPECT_EQ(outcome.reread_blocks, 0);
    EXPECT_EQ(block_reads(reader), detection_block_reads + 2 * outcome.size / 1024 - first_block_known);
    EXPECT_EQ(fs::path(outcome.file).filename().string(), "unknown-" + crc32_hex(outcome.hashes.crc32) + ".pce");
    const auto file = read_file(outcome.file);
    const ImageHashes expected = hash_image(file.data(), file.size());
    EXPECT_EQ(outcome.hashes.sha256, expected.sha256);
}

// On automatic size and system every kind of card comes out as its image, in normal bit order:
// the 384 KB card's second chip from the upper half, the bank-switched card through its
// bank-select writes, US cards turned back.
TEST_F(DumpSessionTest, EveryCardLayoutComesOutAsItsImage)
{
    const auto us = [](HuCard c) {
        c.set_bit_reversed(true);
        return c;
    };
    const std::vector<std::pair<const char*, HuCard>> cards = {
        {"16 KB", card_of_size(0x4000)},
        {"US 32 KB", us(card_of_size(0x8000))},
        {"128 KB", card_of_size(0x20000)},
        {"US 256 KB", us(card_of_size(0x40000))},
        {"384 KB", card_of_size(0x60000)},
        {"US 384 KB", us(card_of_size(0x60000))},
        {"512 KB", card_of_size(0x80000)},
        {"768 KB", card_of_size(0xC0000)},
        {"US 1 MB", us(card_of_size(0x100000))},
        {"Populous-style", make_populous_style_card()},
        {"US system card", make_system_card_3(true)},
        {"bank-switched 2560 KB", make_bank_switched_card()},
    };
    for (const auto& [name, card] : cards) {
        SCOPED_TRACE(name);
        test::SimReader reader(card);
        DumpRequest request = request_for("layout.pce", 0);
        request.verify = false;
        const DumpOutcome outcome = dump(reader, request);
        ASSERT_TRUE(outcome.complete()) << outcome.result;
        EXPECT_TRUE(read_file(outcome.file) == reader.rom()) << "the file is not the card's image";
        if (std::string(name).starts_with("bank")) {
            // Each bank is selected when it is first needed, the first before the fixed 512 KB,
            // which it shares; the second select of each confirms the switch.
            std::vector<std::uint32_t> selects;
            for (const ReceivedCommand& c : reader.commands())
                if (c.command == command_write_byte)
                    selects.push_back(c.address);
            EXPECT_EQ(selects,
                      (std::vector<std::uint32_t>{0x1FF0, 0x1FF0, 0x1FF1, 0x1FF1, 0x1FF2, 0x1FF2, 0x1FF3, 0x1FF3}));
        }
        fs::remove(path("layout.pce"));
        fs::remove(path("layout.txt"));
    }
}

// A reader that takes a request while it answers gets the next one sent ahead for the whole dump;
// one that does not is found out by the first pair, and the dump goes on one request at a time
// without waiting out a time-out. Both give the card's image.
TEST_F(DumpSessionTest, RequestsGoAheadOnlyOnAReaderThatQueuesThem)
{
    for (const bool timing : {false, true}) {
        for (const bool queues : {true, false}) {
            SCOPED_TRACE(std::string(timing ? "timed, " : "untimed, ") + (queues ? "queues" : "does not queue"));
            ReaderConfig config;
            config.link_timing = timing;
            config.queues_requests = queues;
            test::SimReader reader(card_of_size(0x40000), config);
            DumpRequest request = request_for("ahead.pce", 0x40000);
            request.verify = false;
            const DumpOutcome outcome = dump(reader, request);
            ASSERT_TRUE(outcome.complete()) << outcome.result;
            EXPECT_TRUE(read_file(outcome.file) == reader.rom());
            const long blocks = 0x40000 / 1024;
            if (queues) {
                EXPECT_GE(reader.model->requests_while_sending(), blocks - 8) << "requests were not sent ahead";
            } else {
                // The probe's second request is the one lost, and read again on its own; every
                // block was asked for once.
                if (!timing)
                    EXPECT_EQ(block_reads(reader), detection_block_reads + blocks - first_block_known);
                else
                    EXPECT_LT(reader.clock.elapsed(), std::chrono::seconds(4)) << "a time-out was waited out";
                EXPECT_EQ(outcome.retries, 0);
            }
            fs::remove(path("ahead.pce"));
            fs::remove(path("ahead.txt"));
        }
    }
}

TEST_F(DumpSessionTest, AReaderThatSlipsOrFlipsBitsGivesTheExactImageOrAFailure)
{
    struct Case {
        const char* name;
        bool bank_card;
        bool timing;
        ReaderFaults faults;
    };
    std::vector<Case> cases;
    for (const bool timing : {false, true}) {
        Case extra{"stray byte after block 40", false, timing, {}};
        extra.faults.extra_byte_after_block = 40;
        Case last{"stray byte after the last block", false, timing, {}};
        last.faults.extra_byte_after_block = 0; // set below: the last block read of the dump
        Case doubled{"doubled write answer", true, timing, {}};
        doubled.faults.double_write_answer = 2; // the second reading's first select
        Case short_block{"short block", false, timing, {}};
        short_block.faults.short_block = 60; // block reads count from the reader's start
        cases.insert(cases.end(), {extra, last, doubled, short_block});
    }
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        Case flips{"bits flipped", false, false, {}};
        flips.faults.flip_one_in = 6;
        flips.faults.flip_seed = seed;
        cases.push_back(flips);
    }
    int completed_with_flips = 0;
    for (Case c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.timing ? ", timed" : "") + ", seed " +
                     std::to_string(c.faults.flip_seed));
        if (std::string(c.name) == "stray byte after the last block") {
            // Count the block reads of a clean dump to find the last one.
            test::SimReader clean(card_of_size(0x20000));
            dump(clean, request_for("count.pce", 0x20000));
            long reads = 0;
            for (const ReceivedCommand& command : clean.commands())
                reads += command.command == command_read_block;
            c.faults.extra_byte_after_block = (reads - detection_block_reads) / 2 + detection_block_reads - 1;
            fs::remove(path("count.pce"));
            fs::remove(path("count.txt"));
        }
        test::SimReader reader(c.bank_card ? make_bank_switched_card() : card_of_size(0x20000), c.faults, c.timing);
        const DumpOutcome outcome = dump(reader, request_for("slip.pce", 0x20000));
        if (outcome.complete()) {
            EXPECT_TRUE(read_file(outcome.file) == head(reader.rom(), 0x20000)) << "a wrong image reported complete";
            EXPECT_EQ(outcome.hashes.sha1, hash_image(reader.rom().data(), 0x20000).sha1);
            EXPECT_GT(c.faults.flip_one_in ? outcome.reread_blocks : outcome.retries, 0);
            completed_with_flips += c.faults.flip_one_in != 0;
        } else {
            EXPECT_FALSE(fs::exists(path("slip.pce")));
        }
        // A slip can always be mended; flipped bits may also make detection call the card
        // unstable, which is a failure without a file.
        if (!c.faults.flip_one_in) {
            EXPECT_TRUE(outcome.complete()) << outcome.result;
        }
        fs::remove(path("slip.pce"));
        fs::remove(path("slip.txt"));
        fs::remove(path("slip.pce.part"));
    }
    EXPECT_GT(completed_with_flips, 0) << "no flipped reading got past detection: the second reading went untried";

    // Without the second reading a flipped bit cannot be seen: the dump is complete but must not
    // pass for a checked one. Flips from 0x800 up leave detection's double reading alone.
    ReaderFaults flips;
    flips.flip_one_in = 10;
    flips.flip_seed = 5;
    flips.flip_from = 0x800;
    test::SimReader reader(card_of_size(0x40000), flips);
    DumpRequest unchecked = request_for("unchecked.pce", 0x40000);
    unchecked.verify = false;
    const DumpOutcome outcome = dump(reader, unchecked);
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_FALSE(read_file(outcome.file) == reader.rom()) << "no bit was flipped: the case shows nothing";
    EXPECT_EQ(outcome.verification, DumpOutcome::Verification::skipped);
    EXPECT_EQ(outcome.verdict.kind, Verdict::Kind::unknown);
}

// A bank select that is answered but does not switch the bank (a contact that fails for a
// moment) would leave a whole bank of another bank's bytes in one reading. Wherever it strikes, in
// either reading, the dump is the card's image or a failure.
TEST_F(DumpSessionTest, AnIgnoredBankSelectNeverLeavesAnotherBanksBytes)
{
    const auto selects_of = [](const test::SimReader& reader) {
        long selects = 0;
        for (const ReceivedCommand& c : reader.commands())
            selects += c.command == command_write_byte;
        return selects;
    };
    for (const bool verify : {true, false}) {
        test::SimReader clean(make_bank_switched_card());
        DumpRequest counting = request_for("count.pce", 0);
        counting.verify = verify;
        ASSERT_TRUE(dump(clean, counting).complete());
        const long selects = selects_of(clean);
        ASSERT_GE(selects, verify ? 8 : 4) << "every bank of every reading is selected";
        fs::remove(path("count.pce"));
        fs::remove(path("count.txt"));

        for (long ignored = 0; ignored < selects; ++ignored) {
            SCOPED_TRACE((verify ? "two readings, select " : "one reading, select ") + std::to_string(ignored));
            ReaderFaults faults;
            faults.ignored_select = ignored;
            test::SimReader reader(make_bank_switched_card(), faults);
            DumpRequest request = request_for("bank.pce", 0);
            request.verify = verify;
            const DumpOutcome outcome = dump(reader, request);
            if (outcome.complete())
                EXPECT_TRUE(read_file(outcome.file) == reader.rom()) << "another bank's bytes reported complete";
            else
                EXPECT_FALSE(fs::exists(path("bank.pce")));
            // One fault that the next select mends is no reason to fail.
            EXPECT_TRUE(outcome.complete()) << outcome.result;
            fs::remove(path("bank.pce"));
            fs::remove(path("bank.txt"));
            fs::remove(path("bank.pce.part"));
        }
    }
}

TEST_F(DumpSessionTest, AnUnstableCardFailsWithWhereAndWhatToDo)
{
    // Every reading from 0xD0000 up differs somewhere: above everything detection reads, so the
    // second reading is where it shows.
    ReaderFaults faults;
    faults.flip_one_in = 1;
    faults.flip_from = 0xD0000;
    test::SimReader reader(card_of_size(0x100000), faults);
    DumpOutcome outcome = dump(reader, request_for("unstable.pce", 0));
    EXPECT_EQ(outcome.result.outcome, Outcome::failure);
    EXPECT_EQ(message_text(outcome.result.reason),
              "unstable reading at 0x0D0000: clean the contacts and reseat the card");
    EXPECT_FALSE(fs::exists(path("unstable.pce")));
    EXPECT_EQ(outcome.part_file, path("unstable.pce.part"));
    EXPECT_TRUE(fs::exists(outcome.part_file));

    // From 0x6000 up on a 32 KB card: detection's own reads never agree, and nothing is left.
    faults.flip_from = 0x6000;
    test::SimReader small(card_of_size(0x8000), faults);
    outcome = dump(small, request_for("unstable-early.pce", 0x8000));
    EXPECT_EQ(outcome.result.outcome, Outcome::failure);
    EXPECT_EQ(message_text(outcome.result.reason), "The card reads differently from one read to the next: clean the "
                                                   "contacts and reseat the card.");
    EXPECT_TRUE(outcome.part_file.empty());
    EXPECT_FALSE(fs::exists(path("unstable-early.pce.part")));
}

TEST_F(DumpSessionTest, FailuresAndCancelNeverTouchTheNameAndSayWhatIsLeft)
{
    std::ofstream(path("old.pce")) << "old";
    struct Case {
        const char* name;
        ReaderFaults faults;
        std::optional<int> cancel_after;
        Outcome result;
        // Whether a .part is left; nothing where it depends on which answers the noise hits (a
        // run of blocks that came through in the end is kept).
        std::optional<bool> part_left;
        const char* reason; // how the reason begins: what did not answer, or nothing for a cancel
    };
    ReaderFaults silent;
    silent.silent = true;
    // The part file gets its bytes a checkpoint's run of blocks at a time: one that holds none
    // yet is not kept.
    ReaderFaults stalls_early;
    stalls_early.stall_after_blocks = 40;
    ReaderFaults stalls_late;
    stalls_late.stall_after_blocks = 120;
    // A noisy line where every answer comes with a byte lost or one too many: nothing gets
    // through, and the link gives up once that has gone on for its trouble limit.
    const auto garbled = [](long one_in, std::uint32_t seed) {
        ReaderFaults faults;
        faults.garble_one_in = one_in;
        faults.garble_seed = seed;
        return faults;
    };
    const char* const kept_garbled = "The data from the reader kept arriving garbled";
    const Case cases[] = {
        {"silent reader", silent, {}, Outcome::failure, false, "The port opened, but no reader answered on it"},
        {"reader stalls before a block is kept",
         stalls_early,
         {},
         Outcome::timeout,
         false,
         "The reader stopped answering during the first reading of the card, at 0x"},
        {"reader stalls after blocks were kept",
         stalls_late,
         {},
         Outcome::timeout,
         true,
         "The reader stopped answering during the first reading of the card, at 0x"},
        {"cancelled before a block is kept", {}, 0x9000, Outcome::canceled, false, ""},
        {"cancelled after blocks were kept", {}, 0x11000, Outcome::canceled, true, ""},
        {"every answer garbled", garbled(1, 1), {}, Outcome::failure, false, kept_garbled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimReader reader(card_of_size(0x20000), c.faults);
        DumpRequest request = request_for("old.pce", 0x20000);
        request.replace_existing = true;
        const DumpOutcome outcome = dump(reader, request, c.cancel_after);
        EXPECT_EQ(outcome.result.outcome, c.result);
        const std::string reason = message_text(outcome.result.reason).toStdString();
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
        EXPECT_EQ(reason.empty(), std::string(c.reason).empty()) << "a failure says why";
        EXPECT_LT(reader.clock.elapsed(), InStepLink::trouble_limit + std::chrono::seconds(3))
            << "the user waited long for a failure";
        EXPECT_EQ(read_text(path("old.pce")), "old");
        const bool part_left = fs::exists(path("old.pce.part"));
        if (c.part_left) {
            EXPECT_EQ(part_left, *c.part_left);
        }
        EXPECT_EQ(outcome.part_file, part_left ? path("old.pce.part") : std::string()) << "a .part left is named";
        if (part_left) {
            EXPECT_GT(fs::file_size(path("old.pce.part")), 0u);
        }
        EXPECT_FALSE(fs::exists(path("old.txt")));
        fs::remove(path("old.pce.part"));
    }
}

TEST_F(DumpSessionTest, ALineWithOccasionalNoiseStillGivesTheExactImage)
{
    // One answer in 150 garbled over two readings of a 1 MB card at the line's own speed: retries
    // now and then, with answers getting through between them, for longer in all than the link's
    // patience with trouble that never clears. One request at a time, so that each retry costs a
    // whole exchange.
    ReaderConfig config;
    config.faults.garble_one_in = 150;
    config.faults.garble_seed = 3;
    config.queues_requests = false;
    config.link_timing = true;
    test::SimReader reader(card_of_size(0x100000), config);
    const DumpOutcome outcome = dump(reader, request_for("noisy.pce", 0x100000));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_TRUE(read_file(outcome.file) == reader.rom());
    EXPECT_GT(outcome.retries, 2);
    EXPECT_GT(reader.clock.elapsed(), InStepLink::trouble_limit) << "the retries cost too little to show anything";
}

TEST_F(DumpSessionTest, ALineThatGarblesOneAnswerInThirtyOrFiftyGivesTheExactImage)
{
    // Each garbled answer is read again, and the runs of blocks around it go on: noise that lets
    // answers through never fails a dump. A reader that queues, as the `sim:` address has it.
    for (const long one_in : {30L, 50L}) {
        for (std::uint32_t seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("one in " + std::to_string(one_in) + ", seed " + std::to_string(seed));
            ReaderConfig config;
            config.faults.garble_one_in = one_in;
            config.faults.garble_seed = seed;
            test::SimReader reader(card_of_size(0x40000), config);
            const DumpOutcome outcome = dump(reader, request_for("noisy.pce", 0x40000));
            ASSERT_TRUE(outcome.complete()) << outcome.result;
            EXPECT_TRUE(read_file(outcome.file) == reader.rom());
            EXPECT_GT(outcome.retries, 0) << "the noise never struck: the case shows nothing";
            EXPECT_NE(read_text(path("noisy.txt")).find("Link retries:   " + std::to_string(outcome.retries) + "\n"),
                      std::string::npos)
                << "the report counts the retries";
            fs::remove(path("noisy.pce"));
            fs::remove(path("noisy.txt"));
        }
    }
}

// The reader model behind a bridge with a serial number, so that the session keeps what it
// learns of the reader (the model's own port has none).
class SerialBridge final : public Transport {
public:
    explicit SerialBridge(std::shared_ptr<ReaderModel> model) : inner_(make_sim_transport(std::move(model))) {}
    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        return inner_->read(buffer, count, deadline);
    }
    Transfer write(const unsigned char* bytes, int count) override { return inner_->write(bytes, count); }
    Transfer waiting() override { return inner_->waiting(); }
    Result purge() override { return inner_->purge(); }
    bool unplugged() const override { return inner_->unplugged(); }
    int packet_payload() const override { return inner_->packet_payload(); }
    std::string serial_number() const override { return "ZT0001"; }

private:
    std::unique_ptr<Transport> inner_;
};

TEST_F(DumpSessionTest, ARememberedAnswerThatIsWrongIsCorrectedAndTheDumpGoesOn)
{
    // The same bridge, remembered as serving a reader that queues, now in front of one that does
    // not (another board, other firmware): the dump comes out whole and the memory is put right,
    // so the next session sends one request at a time from the start. A reader that does queue
    // keeps its answer. On a busy machine (each look at the clock a millisecond late) a request
    // goes out behind one the reader dropped, and the answers after it come a block early.
    struct Case {
        bool queues;
        std::chrono::microseconds tick;
    };
    for (const Case c : {Case{false, std::chrono::microseconds(100)}, Case{false, std::chrono::milliseconds(1)},
                         Case{true, std::chrono::microseconds(100)}}) {
        const bool queues = c.queues;
        SCOPED_TRACE(std::string(queues ? "the reader queues" : "the reader does not queue") + ", a tick of " +
                     std::to_string(c.tick.count()) + " us");
        fs::remove(reader_memory_path().toStdString());
        ReaderConfig config;
        config.queues_requests = queues;
        config.link_timing = true;
        ManualClock clock;
        clock.set_tick(c.tick);
        auto model = std::make_shared<ReaderModel>(card_of_size(0x40000), config, clock);
        USBPortWin port([model]()
                            -> Expected<std::unique_ptr<Transport>> { return {std::make_unique<SerialBridge>(model)}; },
                        &clock);
        ASSERT_TRUE(port.open_port().ok());
        DeviceInfo info;
        ASSERT_TRUE(read_device_info(&port, &info).ok());
        const std::string key = reader_key(port, info);
        ASSERT_FALSE(key.empty());
        remember_queueing(key, true);
        for (const int session : {1, 2}) {
            SCOPED_TRACE("session " + std::to_string(session));
            const long ahead_before = model->requests_while_sending();
            DumpRequest request = request_for("changed.pce", 0x40000);
            request.verify = false;
            std::atomic_bool cancel{false};
            const DumpOutcome outcome = run_dump_session(&port, request, database, {}, cancel);
            ASSERT_TRUE(outcome.complete()) << outcome.result;
            EXPECT_TRUE(read_file(outcome.file) == model->card().rom());
            EXPECT_EQ(remembered_queueing(key), std::optional<bool>(queues));
            const long ahead = model->requests_while_sending() - ahead_before;
            if (queues) {
                EXPECT_GT(ahead, 100) << "requests were not sent ahead";
            } else if (session == 2) {
                EXPECT_EQ(ahead, 0) << "a request went out before the answer before it was in";
            }
            fs::remove(path("changed.pce"));
            fs::remove(path("changed.txt"));
        }
    }
    fs::remove(reader_memory_path().toStdString());
}

// The machine's clock for the link, but a cancel lands a second into the first long wait for
// bytes that do not come (a stalled reader, a garbled answer's missing byte), as Ctrl-C would.
class CancelInAWait final : public Clock {
public:
    explicit CancelInAWait(std::atomic_bool& cancel) : cancel_(cancel) {}
    TimePoint now() override
    {
        const TimePoint t = inner_.now();
        if (cancel_at_ && t >= *cancel_at_ && !cancel_.exchange(true))
            canceled_at_ = t;
        return t;
    }
    void sleep_until(TimePoint t) override { inner_.sleep_until(t); }
    void pause_until(TimePoint t) override
    {
        if (!cancel_at_ && t - inner_.now() >= std::chrono::milliseconds(50))
            cancel_at_ = inner_.now() + std::chrono::seconds(1);
        inner_.sleep_until(t);
        now();
    }
    std::optional<TimePoint> canceled_at() const { return canceled_at_; }

private:
    ManualClock inner_;
    std::atomic_bool& cancel_;
    std::optional<TimePoint> cancel_at_;
    std::optional<TimePoint> canceled_at_;
};

TEST_F(DumpSessionTest, ACancelIsTakenWithinHalfASecondWhileTheReaderIsStalledOrARetryWaits)
{
    ReaderFaults stalls;
    stalls.stall_after_blocks = 200;
    ReaderFaults garbles_all;
    garbles_all.garble_one_in = 1;
    const struct {
        const char* name;
        ReaderFaults faults;
        bool part_left; // the runs of blocks read before the stall are kept
    } cases[] = {{"stalled reader", stalls, true}, {"every answer garbled", garbles_all, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic_bool cancel{false};
        CancelInAWait clock(cancel);
        ReaderConfig config;
        config.faults = c.faults;
        auto model = std::make_shared<ReaderModel>(card_of_size(0x40000), config, clock);
        USBPortWin port(sim_opener(model), &clock);
        ASSERT_TRUE(port.open_port().ok());
        DumpRequest request = request_for("stopped.pce", 0x40000);
        const DumpOutcome outcome = run_dump_session(&port, request, database, {}, cancel);
        const Clock::TimePoint ended = clock.now();
        EXPECT_EQ(outcome.result.outcome, Outcome::canceled) << outcome.result;
        ASSERT_TRUE(clock.canceled_at()) << "no long wait came";
        EXPECT_LE(ended - *clock.canceled_at(), std::chrono::milliseconds(500));
        EXPECT_EQ(fs::exists(path("stopped.pce.part")), c.part_left);
        EXPECT_EQ(outcome.part_file, c.part_left ? path("stopped.pce.part") : std::string()) << "a .part left is named";
        EXPECT_FALSE(fs::exists(path("stopped.pce")));
        fs::remove(path("stopped.pce.part"));
    }
}

TEST_F(DumpSessionTest, TheReportHoldsWhatACollectorNeeds)
{
    test::SimReader reader(card_of_size(0x8000));
    ASSERT_TRUE(database.load_bytes(fixture_dat(reader.rom(), "Fixture Report Game"), "fixture.dat").ok());
    const DumpOutcome outcome = dump(reader, request_for("game.pce", 0x8000));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(outcome.report_file, path("game.txt"));
    const std::string report = read_text(outcome.report_file);
    const ImageHashes h = hash_image(reader.rom().data(), reader.rom().size());
    for (const std::string& field :
         {std::string("Program:        zorvi-test 9.9\n"), std::string(" UTC\n"),
          std::string("sim:test, firmware 01.23"), std::string("Detected:       card present"),
          std::string("32768 bytes"), std::string("KiB/s"), std::string("Re-read blocks: 0"), crc32_hex(h.crc32), h.md5,
          h.sha1, h.sha256, std::string("Verdict:        verified"), std::string("Fixture Report Game"),
          std::string("Fixture list, version 7")})
        EXPECT_NE(report.find(field), std::string::npos) << field << "\n" << report;

    // Without --force neither the dump nor its report replaces a file of the same name.
    test::SimReader again(card_of_size(0x8000));
    const DumpOutcome refused = dump(again, request_for("game.pce", 0x8000));
    EXPECT_EQ(refused.result.outcome, Outcome::file_open_error);
    EXPECT_EQ(read_text(path("game.txt")), report);
}

TEST_F(DumpSessionTest, OneDumpPerTargetAndTheHashesAreTheFileOnDisk)
{
    // A second dump to the same file, started while the first is reading: it stops at once,
    // before it asks the reader anything, and the first ends with its own bytes on disk.
    const auto run = [&](test::SimReader& reader, const DumpRequest& request, const std::function<void()>& meanwhile) {
        EXPECT_TRUE(reader.port.open_port().ok());
        std::atomic_bool cancel{false};
        bool done = false;
        DumpSessionCallbacks callbacks;
        callbacks.progress = [&](DumpPhase, std::int32_t, std::int32_t) {
            if (!done && meanwhile)
                meanwhile();
            done = true;
        };
        DumpOutcome outcome = run_dump_session(&reader.port, request, database, callbacks, cancel);
        reader.port.close_port();
        return outcome;
    };
    const auto on_disk_sha256 = [&](const std::string& file) {
        const auto bytes = read_file(file);
        return hash_image(bytes.data(), bytes.size()).sha256;
    };

    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "no --force");
        test::SimReader first(card_of_size(0x8000));
        test::SimReader second(card_of_size(0x20000));
        DumpRequest request = request_for("same.pce", 0);
        request.replace_existing = force;
        DumpOutcome refused;
        const DumpOutcome outcome = run(first, request, [&] { refused = run(second, request, {}); });
        EXPECT_EQ(refused.result.outcome, Outcome::file_open_error);
        EXPECT_TRUE(message_text(refused.result.reason)
                        .contains(QString::fromStdString("another dump is writing " + path("same.pce"))))
            << refused.result;
        EXPECT_TRUE(second.commands().empty()) << "the second dump asked the reader something";
        ASSERT_TRUE(outcome.complete()) << outcome.result;
        EXPECT_EQ(read_file(path("same.pce")), first.rom());
        EXPECT_EQ(outcome.hashes.sha256, on_disk_sha256(path("same.pce")));
        EXPECT_FALSE(fs::exists(path("same.pce.part")));
        fs::remove(path("same.pce"));
        fs::remove(path("same.txt"));
    }

    // A part file nobody holds (a run that was killed) is replaced.
    std::ofstream(path("stale.pce.part")) << "left by a crash";
    test::SimReader reader(card_of_size(0x8000));
    DumpOutcome outcome = dump(reader, request_for("stale.pce", 0));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(read_file(path("stale.pce")), reader.rom());
    EXPECT_FALSE(fs::exists(path("stale.pce.part")));

    // With --force, a file another program puts under the name while the dump runs is not the
    // one the dump may replace: it stays, and the complete dump is kept beside it.
    test::SimReader third(card_of_size(0x8000));
    DumpRequest forced = request_for("appears.pce", 0);
    forced.replace_existing = true;
    outcome = run(third, forced, [&] { std::ofstream(path("appears.pce")) << "another program"; });
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(read_text(path("appears.pce")), "another program");
    EXPECT_EQ(outcome.taken_name, path("appears.pce"));
    EXPECT_EQ(outcome.file, path("appears (2).pce"));
    EXPECT_EQ(read_file(outcome.file), third.rom());
    EXPECT_EQ(outcome.hashes.sha256, on_disk_sha256(outcome.file));
    EXPECT_FALSE(fs::exists(path("appears.pce.part")));

    // Two dumps of one card into one folder: the one that ends last finds its own bytes there.
    QTemporaryDir folder;
    DumpRequest into = request_for("", 0);
    into.file.clear();
    into.into_folder = folder.path().toStdString();
    test::SimReader one(card_of_size(0x8000));
    test::SimReader other(card_of_size(0x8000));
    DumpOutcome inner;
    outcome = run(one, into, [&] { inner = run(other, into, {}); });
    ASSERT_TRUE(inner.complete()) << inner.result;
    EXPECT_EQ(inner.hashes.sha256, on_disk_sha256(inner.file));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_TRUE(outcome.already_there);
    EXPECT_EQ(outcome.file, inner.file);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path().toStdString()), fs::directory_iterator()), 2)
        << "one dump and its report";
}

TEST_F(DumpSessionTest, ANameTooLongForItsPartFileGetsAShorterOne)
{
    const std::string name = std::string(251, 'n') + ".pce"; // 255 bytes: the longest name there is
    test::SimReader reader(card_of_size(0x8000));
    DumpRequest request = request_for(name, 0);
    std::string part;
    DumpSessionCallbacks callbacks;
    callbacks.started = [&](const DumpOutcome& so_far) { part = so_far.part_file; };
    ASSERT_TRUE(reader.port.open_port().ok());
    std::atomic_bool cancel{false};
    const DumpOutcome outcome = run_dump_session(&reader.port, request, database, callbacks, cancel);
    reader.port.close_port();
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(read_file(path(name)), reader.rom());
    EXPECT_EQ(fs::path(part).parent_path(), fs::path(path(name)).parent_path());
    EXPECT_LE(fs::path(part).filename().string().size(), 255u);
    EXPECT_EQ(fs::path(part).filename().string().substr(0, 200), name.substr(0, 200));
    EXPECT_EQ(part, part_path_for(path(name))) << "two dumps to one long name meet at one part file";
}

TEST_F(DumpSessionTest, WhatTheSecondReadingCannotSeeIsSaid)
{
    const auto with = [](auto set) {
        ReaderFaults faults;
        set(faults);
        return faults;
    };
    const struct {
        const char* name;
        ReaderFaults faults;
        std::int32_t size;
        const char* warning;
        bool suspect; // a game's own bytes would not look so
    } cases[] = {
        {"data line 3 stuck at 0", with([](ReaderFaults& f) { f.stuck_bit = 3; }), 0, "data bit 3 is 0 in every byte",
         true},
        {"data line 6 stuck at 1", with([](ReaderFaults& f) {
             f.stuck_bit = 6;
             f.stuck_bit_value = true;
         }),
         0, "data bit 6 is 1 in every byte", true},
        {"dead bank 5", with([](ReaderFaults& f) { f.dead_bank = 5; }), 0,
         "8 KB bank 0x05 (image bytes 0x00A000-0x00BFFF) holds nothing but 0xFF", false},
        {"512 KB chosen for a 256 KB card", {}, 0x80000, "repeat those from 0x000000 as a 256 KB card's mirror", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimReader reader(card_of_size(c.size ? 0x40000 : 0x20000), c.faults);
        const DumpOutcome outcome = dump(reader, request_for("look.pce", c.size));
        ASSERT_TRUE(outcome.complete()) << outcome.result;
        EXPECT_EQ(outcome.suspect, c.suspect);
        ASSERT_EQ(outcome.warnings.size(), 1u);
        const std::string warning = message_english(outcome.warnings[0]).toStdString();
        EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
        const std::string report = read_text(outcome.report_file);
        EXPECT_NE(report.find("Warning:        " + warning), std::string::npos);
        EXPECT_NE(report.find(c.suspect ? "Verdict:        suspect\n" : "Verdict:        unknown\n"), std::string::npos)
            << report;
        fs::remove(path("look.pce"));
        fs::remove(path("look.txt"));
    }
    // A clean card has nothing to say.
    test::SimReader clean(card_of_size(0x20000));
    const DumpOutcome outcome = dump(clean, request_for("look.pce", 0));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_FALSE(outcome.suspect);
}

// What the lists said and what the image checks found make one standing, which the window, the
// command line and the report all take: a verified image is the game's whatever it looks like,
// and checks that point at a fault outweigh any lesser match.
TEST(DumpStanding, TheListsAndTheImageChecksMakeOneVerdict)
{
    const struct {
        Verdict::Kind kind;
        bool suspect;
        DumpStanding standing;
        const char* headline;
        const char* report_lines;
    } cases[] = {
        {Verdict::Kind::verified, false, DumpStanding::verified, "Verified", "Verdict:        verified\n"},
        {Verdict::Kind::verified, true, DumpStanding::verified, "Verified", "Verdict:        verified\n"},
        {Verdict::Kind::crc_match, false, DumpStanding::crc_match, "Matched by CRC-32 alone",
         "Verdict:        crc-match\n"},
        {Verdict::Kind::crc_match, true, DumpStanding::suspect, "Suspect dump",
         "Verdict:        suspect\nMeaning:        The file is complete, but the warnings say it is likely not the "
         "card's true image"},
        {Verdict::Kind::differs, false, DumpStanding::differs, "Differs from the game list",
         "Verdict:        differs\nMeaning:        Same size and CRC-32 as the listed image, but another SHA-1."},
        {Verdict::Kind::unknown, false, DumpStanding::unknown, "Unknown",
         "Verdict:        unknown\nMeaning:        Not in the game lists; both readings agreed; the report has the "
         "checksums.\n"},
        {Verdict::Kind::unknown, true, DumpStanding::suspect, "Suspect dump", "Verdict:        suspect\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(verdict_kind_name(c.kind)) + (c.suspect ? ", suspect" : ""));
        DumpOutcome outcome;
        outcome.verdict.kind = c.kind;
        outcome.verdict.mismatch = c.kind == Verdict::Kind::differs ? "SHA-1" : "";
        outcome.verdict.game_name = c.kind == Verdict::Kind::unknown ? "" : "Fixture Game (Test)";
        outcome.suspect = c.suspect;
        outcome.verification = SecondReading::passed;
        EXPECT_EQ(dump_standing(outcome.verdict, outcome.suspect), c.standing);
        EXPECT_EQ(message_english(standing_headline(c.standing)).toStdString(), c.headline);
        const std::string report = format_dump_report(outcome, DumpRequest{}, 0);
        EXPECT_NE(report.find(c.report_lines), std::string::npos) << report;
        // A suspect dump's report keeps what the lists said.
        EXPECT_EQ(report.find(std::string("Game lists:     ") + verdict_kind_name(c.kind) + "\n") != std::string::npos,
                  c.standing == DumpStanding::suspect)
            << report;
    }
}

// A file named in any script lands under that very name, its report beside it: the part file,
// its renaming, the reading back and the report all take the UTF-8 path as it is.
TEST_F(DumpSessionTest, AFileNamedInAnyScriptIsWrittenUnderThatName)
{
    test::SimReader reader(card_of_size(0x8000));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Bücher")));
    const DumpOutcome outcome = dump(reader, request_for("Bücher/日本.pce", 0x8000));
    ASSERT_TRUE(outcome.complete()) << outcome.result;
    EXPECT_EQ(outcome.file, path("Bücher/日本.pce"));
    // Qt spells the names from its own UTF-16 strings: the two agree only when the bytes did.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Bücher"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("日本.pce"), QStringLiteral("日本.txt")}));
    QFile written(dir.filePath(QStringLiteral("Bücher/日本.pce")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(std::vector<std::uint8_t>(bytes.begin(), bytes.end()) == reader.rom());
}

// A name Windows cannot hold is refused there before the reader is asked for anything and before
// any file is made, and the next step is to choose another name. Linux takes such a name.
TEST_F(DumpSessionTest, ANameWindowsCannotHoldIsRefusedThereBeforeAnything)
{
#ifndef _WIN32
    GTEST_SKIP() << "only Windows refuses a device name";
#else
    test::SimReader reader(card_of_size(0x8000));
    const DumpOutcome outcome = dump(reader, request_for("Con.pce", 0x8000));
    EXPECT_EQ(outcome.result.outcome, Outcome::file_open_error);
    const std::string said = message_english(outcome.result.reason).toStdString();
    EXPECT_NE(said.find("name Con for a device"), std::string::npos) << said;
    EXPECT_EQ(failure_kind(outcome), FailureKind::bad_name);
    EXPECT_EQ(block_reads(reader), 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
#endif
}

TEST(DumpFileName, ListNameThenHeaderTitleThenCrc)
{
    DumpOutcome verified;
    verified.verdict.kind = Verdict::Kind::verified;
    verified.verdict.rom_name = "Fixture Game (Japan).pce";
    DumpOutcome supergrafx = verified;
    supergrafx.verdict.rom_name = "Fixture SGX Game (Japan).sgx";
    supergrafx.verdict.supergrafx = true;
    DumpOutcome dotted = verified;
    dotted.verdict.rom_name = "";
    dotted.verdict.game_name = "Mr. Fixture / Two (Japan)";
    DumpOutcome titled;
    titled.header_title = "FIXTURE TITLE";
    titled.verdict.kind = Verdict::Kind::differs;
    titled.verdict.rom_name = "Not This (Japan).pce";
    DumpOutcome unknown;
    unknown.hashes.crc32 = 0x00C0FFEE;
    EXPECT_EQ(dump_file_name(verified), "Fixture Game (Japan).pce");
    EXPECT_EQ(dump_file_name(supergrafx), "Fixture SGX Game (Japan).sgx");
    EXPECT_EQ(dump_file_name(dotted), "Mr. Fixture - Two (Japan).pce");
    EXPECT_EQ(dump_file_name(titled), "FIXTURE TITLE.pce");
    EXPECT_EQ(dump_file_name(unknown), "unknown-00c0ffee.pce");
    EXPECT_EQ(report_path_for("/a/b.pce"), "/a/b.txt");
    EXPECT_EQ(report_path_for("/a/b"), "/a/b.txt");
    EXPECT_EQ(report_path_for("/a/b.txt"), "/a/b.txt.txt");
}

} // namespace
} // namespace zorvi

namespace zorvi {
namespace {

// A hand choice the card contradicts is settled before the first block, as the request says.
TEST_F(DumpSessionTest, AHandChoiceTheCardContradictsIsSettledBeforeAnyBlockIsRead)
{
    struct Case {
        const char* name;
        std::int32_t chosen_size;
        SystemChoice system;
        ConflictPolicy policy;
        ConflictAnswer answer; // what the asked user answers
        Outcome result;
        std::int32_t file_size; // 0: no file at all
        bool asked;
    };
    const Case cases[] = {
        {"refused on the command line", 0x100000, SystemChoice::automatic, ConflictPolicy::refuse,
         ConflictAnswer::as_chosen, Outcome::failure, 0, false},
        {"asked, dumped as the card reads", 0x100000, SystemChoice::automatic, ConflictPolicy::ask,
         ConflictAnswer::as_detected, Outcome::success, 0x40000, true},
        {"asked, cancelled", 0x100000, SystemChoice::automatic, ConflictPolicy::ask, ConflictAnswer::cancel,
         Outcome::canceled, 0, true},
        {"asked, dumped as chosen", 0x100000, SystemChoice::automatic, ConflictPolicy::ask, ConflictAnswer::as_chosen,
         Outcome::success, 0x100000, true},
        {"a wrong system is asked about too", 0, SystemChoice::tg16, ConflictPolicy::ask, ConflictAnswer::as_detected,
         Outcome::success, 0x40000, true},
        {"a choice the card agrees with asks nothing", 0x40000, SystemChoice::pce, ConflictPolicy::refuse,
         ConflictAnswer::cancel, Outcome::success, 0x40000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        test::SimReader reader(card_of_size(0x40000));
        DumpRequest request;
        request.file = folder.filePath(QStringLiteral("card.pce")).toStdString();
        request.rom_size = c.chosen_size;
        request.system = c.system;
        request.on_conflict = c.policy;
        request.verify = false;
        bool asked = false;
        std::optional<ChoiceConflict> seen;
        DumpSessionCallbacks callbacks;
        callbacks.resolve_conflict = [&](const ChoiceConflict& conflict) {
            asked = true;
            seen = conflict;
            return c.answer;
        };
        std::atomic_bool cancel{false};
        ASSERT_TRUE(reader.port.open_port().ok());
        const DumpOutcome outcome = run_dump_session(&reader.port, request, database, callbacks, cancel);
        EXPECT_EQ(outcome.result.outcome, c.result) << outcome.result;
        EXPECT_EQ(asked, c.asked);
        if (seen) {
            EXPECT_EQ(seen->detected_size, 0x40000);
            EXPECT_EQ(seen->size_differs, c.chosen_size != 0);
            EXPECT_EQ(seen->system_differs, c.system == SystemChoice::tg16);
        }
        if (c.file_size == 0) {
            EXPECT_EQ(fs::directory_iterator(folder.path().toStdString()), fs::directory_iterator())
                << "no file, not even a part";
            EXPECT_EQ(block_reads(reader), detection_block_reads) << "no block of the image was read";
        } else {
            EXPECT_EQ(read_file(request.file).size(), static_cast<std::size_t>(c.file_size));
        }
    }
}

// A complete dump is never thrown away, and never replaces a file it was not allowed to.
TEST_F(DumpSessionTest, ANameThatIsTakenKeepsTheOldFileAndTheNewDump)
{
    test::SimReader reader(card_of_size(0x8000));
    DumpRequest request;
    request.into_folder = dir.path().toStdString();
    request.verify = false;

    const DumpOutcome first = dump(reader, request);
    ASSERT_TRUE(first.result.ok()) << first.result;
    EXPECT_FALSE(first.already_there);
    const std::string name = first.file;

    // The same card again: the file is already there, and nothing new is written.
    const auto before = fs::last_write_time(name);
    const DumpOutcome again = dump(reader, request);
    ASSERT_TRUE(again.result.ok()) << again.result;
    EXPECT_TRUE(again.already_there);
    EXPECT_EQ(again.file, name);
    EXPECT_TRUE(again.part_file.empty());
    EXPECT_TRUE(again.report_file.empty());
    EXPECT_EQ(fs::last_write_time(name), before);

    // Other bytes under that name (and under the first numbered one) stay as they are.
    const std::string other = "not the card";
    std::ofstream(name, std::ios::binary) << other;
    const std::string second_name = name.substr(0, name.size() - 4) + " (2).pce";
    std::ofstream(second_name, std::ios::binary) << other;
    const DumpOutcome kept = dump(reader, request);
    ASSERT_TRUE(kept.result.ok()) << kept.result;
    EXPECT_FALSE(kept.already_there);
    EXPECT_EQ(kept.taken_name, name);
    EXPECT_EQ(kept.file, name.substr(0, name.size() - 4) + " (3).pce");
    EXPECT_TRUE(read_file(kept.file) == reader.rom());
    EXPECT_EQ(read_text(name), other);
    EXPECT_EQ(read_text(second_name), other);
    EXPECT_EQ(kept.report_file, name.substr(0, name.size() - 4) + " (3).txt");

    // Replacing, when allowed, still replaces.
    DumpRequest replace;
    replace.file = name;
    replace.replace_existing = true;
    replace.verify = false;
    const DumpOutcome replaced = dump(reader, replace);
    ASSERT_TRUE(replaced.result.ok()) << replaced.result;
    EXPECT_EQ(replaced.file, name);
    EXPECT_TRUE(read_file(name) == reader.rom());
}

} // namespace
} // namespace zorvi
