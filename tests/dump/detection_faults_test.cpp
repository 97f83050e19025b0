// A reader that fails once, at each read detection makes: a flipped bit, a stray byte, a byte
// lost, a short answer, silence from there on. Cart Info must then state the card's true facts
// or fail, and a dump on automatic size must give the exact image or fail; never a wrong size
// or order called a fact or a complete dump.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "card/cart_info_command.h"
#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "device/commands.h"
#include "dump/dump_session.h"
#include "sim/demo_cards.h"
#include "support/device_query.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

namespace fs = std::filesystem;

struct CardCase {
    const char* name;
    std::function<HuCard()> make;
    bool dump; // also dumped under every fault (the larger cards only in Cart Info, for time)
};

HuCard us(HuCard card)
{
    card.set_bit_reversed(true);
    return card;
}

const std::vector<CardCase>& cards()
{
    static const std::vector<CardCase> table = {
        {"128 KB", [] { return test::card_of_size(128 * 1024); }, true},
        {"256 KB", [] { return test::card_of_size(256 * 1024); }, false},
        {"384 KB", [] { return test::card_of_size(384 * 1024); }, false},
        {"US 384 KB", [] { return us(test::card_of_size(384 * 1024)); }, true},
        {"512 KB", [] { return test::card_of_size(512 * 1024); }, true},
        {"768 KB", [] { return test::card_of_size(768 * 1024); }, false},
        {"1 MB", [] { return test::card_of_size(1024 * 1024); }, false},
        {"2560 KB bank-switched", [] { return make_bank_switched_card(); }, false},
        {"Populous-style RAM at 0x80000", [] { return make_populous_style_card(); }, false},
        {"system card 3.0", [] { return make_system_card_3(false); }, false},
    };
    return table;
}

struct FaultCase {
    const char* name;
    std::function<void(ReaderFaults&, long read)> at;
};

const std::vector<FaultCase>& faults()
{
    static const std::vector<FaultCase> table = {
        {"flipped bit", [](ReaderFaults& f, long k) { f.flip_block = k; }},
        {"stray byte", [](ReaderFaults& f, long k) { f.extra_byte_after_block = k; }},
        {"byte lost", [](ReaderFaults& f, long k) { f.drop_block = k; }},
        {"short answer",
         [](ReaderFaults& f, long k) {
             f.short_block = k;
             f.short_block_bytes = 10;
         }},
        {"silent from here", [](ReaderFaults& f, long k) { f.stall_after_blocks = k; }},
    };
    return table;
}

long block_reads(const test::SimReader& reader)
{
    long reads = 0;
    for (const ReceivedCommand& c : reader.commands())
        reads += c.command == command_read_block;
    return reads;
}

// What a clean reader makes of the card, and how many block reads detection takes for it.
struct CleanRun {
    CardDetection detection;
    long reads = 0;
};

// Cart Info as the front ends run it: the port opened for it and closed after.
CartInfoReport cart_info(test::SimReader& reader)
{
    CartInfoReport report;
    report.result = reader.port.open_port();
    if (report.result.ok())
        report = run_cart_info(&reader.port);
    reader.port.close_port();
    return report;
}

CleanRun clean_run(const CardCase& card)
{
    test::SimReader reader(card.make());
    const CartInfoReport report = cart_info(reader);
    EXPECT_TRUE(report.result.ok());
    return {*report.detection, block_reads(reader)};
}

TEST(DetectionFaults, CartInfoStatesTheTrueFactsOrFails)
{
    for (const CardCase& card : cards()) {
        const CleanRun clean = clean_run(card);
        ASSERT_GT(clean.reads, 2) << card.name;
        for (const FaultCase& fault : faults()) {
            int stated = 0;
            for (long k = 0; k <= clean.reads; ++k) {
                SCOPED_TRACE(std::string(card.name) + ", " + fault.name + " at read " + std::to_string(k));
                ReaderFaults f;
                fault.at(f, k);
                test::SimReader reader(card.make(), f);
                const CartInfoReport report = cart_info(reader);
                if (!report.result.ok() || !report.detection || report.detection->problem())
                    continue; // a failure, said as one
                const CardDetection& d = *report.detection;
                EXPECT_EQ(d.size, clean.detection.size);
                EXPECT_EQ(d.layout, clean.detection.layout);
                EXPECT_EQ(d.system, clean.detection.system);
                EXPECT_EQ(d.first_block_as_read, clean.detection.first_block_as_read);
                ++stated;
            }
            // Silence leaves nothing to go on; every other fault is mended by reading again.
            if (std::string(fault.name) != "silent from here") {
                EXPECT_EQ(stated, clean.reads + 1)
                    << card.name << ", " << fault.name << ": a single fault was not mended";
            }
        }
    }
}

TEST(DetectionFaults, AFirmwareVersionIsStatedOnlyOnceTwoAnswersAgree)
{
    // A bit flipped in the first, second or third reply: the version still comes out right,
    // in Cart Info and in a dump's outcome alike.
    for (const long reply : {0L, 1L, 2L}) {
        SCOPED_TRACE("flipped reply " + std::to_string(reply));
        ReaderFaults f;
        f.flip_reply = reply;
        test::SimReader reader(test::card_of_size(128 * 1024), f);
        const CartInfoReport report = cart_info(reader);
        ASSERT_TRUE(report.result.ok()) << report.result;
        EXPECT_EQ(firmware_version_text(*report.device), "01.23");

        QTemporaryDir dir;
        test::SimReader dumped(test::card_of_size(128 * 1024), f);
        ASSERT_TRUE(dumped.port.open_port().ok());
        DumpRequest request;
        request.file = dir.filePath("card.pce").toStdString();
        std::atomic_bool cancel{false};
        const DumpOutcome outcome = run_dump_session(&dumped.port, request, GameDatabase(), {}, cancel);
        dumped.port.close_port();
        ASSERT_TRUE(outcome.complete()) << outcome.result;
        EXPECT_EQ(firmware_version_text(outcome.device), "01.23");
    }
}

TEST(DetectionFaults, ADumpOnAutomaticSizeIsTheExactImageOrAFailure)
{
    QTemporaryDir dir;
    const GameDatabase no_lists;
    for (const CardCase& card : cards()) {
        if (!card.dump)
            continue;
        const long reads = clean_run(card).reads;
        for (const FaultCase& fault : faults()) {
            for (long k = 0; k < reads; ++k) {
                SCOPED_TRACE(std::string(card.name) + ", " + fault.name + " at read " + std::to_string(k));
                ReaderFaults f;
                fault.at(f, k);
                test::SimReader reader(card.make(), f);
                ASSERT_TRUE(reader.port.open_port().ok());
                DumpRequest request;
                request.file = dir.filePath("card.pce").toStdString();
                request.verify = false; // the faults hit detection; the image is read cleanly
                request.write_report = false;
                std::atomic_bool cancel{false};
                const DumpOutcome outcome = run_dump_session(&reader.port, request, no_lists, {}, cancel);
                reader.port.close_port();
                if (outcome.complete()) {
                    EXPECT_TRUE(test::read_file(request.file) == reader.rom()) << "a wrong image reported complete";
                    EXPECT_EQ(outcome.hashes.sha256, hash_image(reader.rom().data(), reader.rom().size()).sha256);
                } else {
                    EXPECT_FALSE(fs::exists(request.file));
                    EXPECT_FALSE(outcome.result.reason.empty()) << "a failure says why";
                }
                if (std::string(fault.name) != "silent from here") {
                    EXPECT_TRUE(outcome.complete()) << outcome.result;
                }
                fs::remove(request.file);
                fs::remove(request.file + ".part");
            }
        }
    }
}

} // namespace
} // namespace zorvi
