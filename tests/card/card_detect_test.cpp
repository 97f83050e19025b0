// Card detection against the reader model: every size and layout, both bit orders, the cards whose
// RAM or registers hide their mirrors, the title table's size, and slots with no card or a bad one.
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "card/card_detect.h"
#include "card/detection_reads.h"
#include "device/commands.h"
#include "device/in_step_link.h"
#include "sim/crc32_forcing.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

constexpr std::int32_t kib = 1024;

HuCard synthetic(std::size_t size)
{
    return *make_synthetic_card(size);
}

HuCard us_card(HuCard card)
{
    card.set_bit_reversed(true);
    return card;
}

// A card made from an edited copy of a synthetic image.
HuCard edited(std::size_t size, const std::function<void(std::vector<std::uint8_t>&)>& edit)
{
    std::vector<std::uint8_t> rom = synthetic(size).rom();
    edit(rom);
    return *HuCard::from_image(std::move(rom));
}

void put(std::vector<std::uint8_t>& rom, std::size_t at, std::vector<std::uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), rom.begin() + static_cast<std::ptrdiff_t>(at));
}

// A reset page that reads as 0xE0 or more in either bit order, and the region check (or none)
// somewhere past the first kilobyte, where detection has to read on to find it.
HuCard ambiguous_vector_card(bool with_region_check)
{
    return edited(256 * kib, [&](std::vector<std::uint8_t>& rom) {
        rom[0x1FFF] = 0xF7;
        if (with_region_check)
            put(rom, 0x5A31, {0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0});
    });
}

struct Expected {
    Outcome result = Outcome::success;
    bool present = true;
    bool stable = true;
    std::int32_t size = 0;
    CardLayout layout = CardLayout::linear;
    CardSystem system = CardSystem::pce;
    bool system_certain = true;
    std::size_t notes = 0;
};

struct Case {
    std::string name;
    std::function<test::SimReader*()> reader;
    Expected expected;
};

// What detection cost on the link: bytes out and in, at ten bit times each, and the longest read.
struct LinkCost {
    long bytes = 0;
    std::uint32_t longest_read = 0;
};

LinkCost link_cost(const test::SimReader& reader)
{
    LinkCost cost;
    for (const ReceivedCommand& c : reader.commands()) {
        cost.bytes += 72 + (c.command == command_read_block ? static_cast<long>(c.length) : 1);
        if (c.command == command_read_block)
            cost.longest_read = std::max(cost.longest_read, c.length);
    }
    return cost;
}

TEST(CardDetection, TellsSizeLayoutSystemAndPresence)
{
    using L = CardLayout;
    using S = CardSystem;
    const auto card = [](HuCard c) { return [c]() { return new test::SimReader(c); }; };
    const auto slot = [](SlotState s) { return [s]() { return new test::SimReader(synthetic(256 * kib), s); }; };
    // Bytes that change on every read (counting registers, an undriven bus) at `start`.
    const auto changing = [](HuCard c, std::uint32_t start) {
        return [c, start]() {
            ReaderConfig config;
            config.changing.push_back({start, 0x8000});
            return new test::SimReader(c, config);
        };
    };
    const Case cases[] = {
        {"16 KB", card(synthetic(16 * kib)), {.size = 16 * kib}},
        {"32 KB", card(synthetic(32 * kib)), {.size = 32 * kib}},
        {"128 KB", card(synthetic(128 * kib)), {.size = 128 * kib}},
        {"256 KB", card(synthetic(256 * kib)), {.size = 256 * kib}},
        {"384 KB", card(synthetic(384 * kib)), {.size = 384 * kib, .layout = L::split_384k}},
        {"512 KB", card(synthetic(512 * kib)), {.size = 512 * kib}},
        {"768 KB", card(synthetic(768 * kib)), {.size = 768 * kib, .layout = L::split_768k}},
        {"1 MB", card(synthetic(1024 * kib)), {.size = 1024 * kib}},
        {"2560 KB bank-switched", card(make_bank_switched_card()), {.size = 2560 * kib, .layout = L::bank_switched}},
        // A first block the table does not know: the title's signature, read after the mirrors.
        {"2560 KB bank-switched, known by its signature",
         card([] {
             auto rom = make_bank_switched_card().rom();
             rom[0x100] ^= 0x5A;
             const std::string text = "NEC HE";
             std::copy(text.begin(), text.end(), rom.begin() + 0x7FFF9);
             return *HuCard::from_image(std::move(rom));
         }()),
         {.size = 2560 * kib, .layout = L::bank_switched}},
        {"US 32 KB", card(us_card(synthetic(32 * kib))), {.size = 32 * kib, .system = S::tg16}},
        {"US 384 KB",
         card(us_card(synthetic(384 * kib))),
         {.size = 384 * kib, .layout = L::split_384k, .system = S::tg16}},
        {"US 512 KB", card(us_card(synthetic(512 * kib))), {.size = 512 * kib, .system = S::tg16}},
        {"US 1 MB", card(us_card(synthetic(1024 * kib))), {.size = 1024 * kib, .system = S::tg16}},
        // RAM at 0x80000 hides the mirror; the title's own text gives the size.
        {"Populous-style RAM", card(make_populous_style_card()), {.size = 512 * kib, .notes = 1}},
        {"system card 3.0 with registers", card(make_system_card_3(false)), {.size = 256 * kib, .notes = 1}},
        {"US system card 3.0", card(make_system_card_3(true)), {.size = 256 * kib, .system = S::tg16, .notes = 1}},
        // Without a signature, registers above a 256 KB ROM leave no size the mirrors fit.
        {"registers above 256 KB, unknown title",
         card([] {
             HuCard c = synthetic(256 * kib);
             c.add_registers(0x80000, 0x8000);
             return c;
         }()),
         {.size = 0}},
        // The title table says 512 KB ("1943 Kai"), the card mirrors at 256 KB: the card wins.
        {"header of a 512 KB title on a 256 KB card",
         card(edited(256 * kib, [](auto& rom) { force_crc32(rom.data(), 512, 508, demo_card_header_crc32); })),
         {.size = 256 * kib, .notes = 1}},
        // No mirror size fits, the table knows the title (Power League, 256 KB): the table's size.
        {"unknown mirrors, known title",
         card([] {
             auto rom = synthetic(256 * kib).rom();
             force_crc32(rom.data(), 512, 508, 0xBD7DBFCA);
             HuCard c = *HuCard::from_image(std::move(rom));
             c.add_registers(0x80000, 0x8000);
             return c;
         }()),
         {.size = 256 * kib, .notes = 1}},
        {"ambiguous reset vector, region check in PC Engine order",
         card(ambiguous_vector_card(true)),
         {.size = 256 * kib}},
        {"ambiguous reset vector, region check in US order",
         card(us_card(ambiguous_vector_card(true))),
         {.size = 256 * kib, .system = S::tg16}},
        {"ambiguous reset vector, no region check",
         card(ambiguous_vector_card(false)),
         {.size = 256 * kib, .system_certain = false, .notes = 1}},
        // Where some cards have registers, bytes that never read the same twice are no mirror
        // and no fault; below 0x80000 every card has ROM, so there they make the card unstable.
        {"system card 3.0 with counting registers",
         changing(make_system_card_3(false), 0x80000),
         {.size = 256 * kib, .notes = 1}},
        {"counting registers above 256 KB, unknown title", changing(synthetic(256 * kib), 0x80000), {.size = 0}},
        {"changing bytes at 0x40000", changing(synthetic(256 * kib), 0x40000), {.stable = false}},
        {"empty slot", slot(SlotState::empty), {.present = false}},
        {"floating bus", slot(SlotState::floating), {.present = false, .stable = false}},
        {"badly seated card", slot(SlotState::loose), {.stable = false}},
    };

    // One request at a time; the reader asked by detection's first reads (it takes requests sent
    // ahead); the reader known to take them. Each finds the same.
    enum class Ahead { none, asked, known };
    for (const Case& c : cases)
        for (const Ahead ahead : {Ahead::none, Ahead::asked, Ahead::known}) {
            SCOPED_TRACE(c.name + (ahead == Ahead::none    ? ", one at a time"
                                   : ahead == Ahead::asked ? ", reader asked"
                                                           : ", ahead"));
            std::unique_ptr<test::SimReader> reader(c.reader());
            ASSERT_TRUE(reader->port.open_port().ok());
            InStepLink link(&reader->port);
            if (ahead == Ahead::asked)
                link.allow_probe();
            else if (ahead == Ahead::known)
                link.set_requests_ahead(1);
            const CardDetection d = detect_card(link);
            EXPECT_TRUE(reader->port.is_open()) << "detection leaves the port open";
            const Expected& e = c.expected;
            EXPECT_EQ(d.result.outcome, e.result);
            EXPECT_EQ(d.present, e.present);
            EXPECT_EQ(d.stable, e.stable);
            EXPECT_EQ(d.problem().has_value(), !(e.present && e.stable));
            const LinkCost cost = link_cost(*reader);
            EXPECT_LE(cost.longest_read, 1024u);
            if (!e.present || !e.stable) {
                // A slot whose first kilobyte never reads the same twice is given up right there.
                if (c.name.find("slot") != std::string::npos || c.name.find("seated") != std::string::npos ||
                    c.name.find("floating") != std::string::npos) {
                    // Sent ahead, the first reads (both readings of the first kilobyte, and of the
                    // 32 bytes where the first two banks meet) go out together, and a probe whose
                    // readings disagree keeps none of them.
                    const long first_reads = ahead == Ahead::none ? 0 : 2 * (72 + 1024) + 2 * (72 + 32);
                    EXPECT_LE(cost.bytes, DetectionReads::most_readings * (72 + 1024) + first_reads);
                }
                EXPECT_LT(cost.bytes, 10000);
                continue;
            }
            if (ahead != Ahead::none) {
                EXPECT_GT(reader->model->requests_while_sending(), 0) << "no read went ahead";
            }
            if (ahead == Ahead::asked) {
                EXPECT_EQ(link.learned_queueing(), std::optional<bool>(true));
            }
            EXPECT_EQ(d.size, e.size);
            EXPECT_EQ(d.layout, e.layout);
            EXPECT_EQ(d.system, e.system);
            EXPECT_EQ(d.system_certain, e.system_certain);
            EXPECT_EQ(d.notes.size(), e.notes);
            const auto& rom = reader->rom();
            EXPECT_TRUE(std::equal(d.first_block.begin(), d.first_block.end(), rom.begin()))
                << "the first kilobyte in normal order";
            // Under 0.1 s on the 1,000,000-baud link (10 us a byte), except where the region check
            // had to be looked for (the first 32 KB, twice when it is not there).
            if (c.name.find("ambiguous") == std::string::npos)
                EXPECT_LT(cost.bytes, 10000);
            else
                EXPECT_LT(cost.bytes, 80000);
        }
}

// A reader that loses a request arriving while it answers is found out by detection's first
// reads without a time-out, and detection finds the card all the same, one read at a time.
TEST(CardDetection, AReaderThatDoesNotQueueIsAskedOnceAndReadOneAtATime)
{
    for (const bool timing : {false, true}) {
        SCOPED_TRACE(timing ? "timed" : "untimed");
        ReaderConfig config;
        config.queues_requests = false;
        config.link_timing = timing;
        test::SimReader reader(synthetic(256 * kib), config);
        ASSERT_TRUE(reader.port.open_port().ok());
        InStepLink link(&reader.port);
        link.allow_probe();
        const CardDetection d = detect_card(link);
        EXPECT_TRUE(d.result.ok()) << message_text(d.result.reason).toStdString();
        EXPECT_EQ(d.size, 256 * kib);
        EXPECT_EQ(link.learned_queueing(), std::optional<bool>(false));
        EXPECT_EQ(link.requests_ahead(), 0);
        EXPECT_EQ(link.retries(), 0);
        EXPECT_LT(reader.clock.elapsed(), std::chrono::milliseconds(500)) << "a time-out was waited out";
    }
}

// A stray byte among reads sent ahead shifts the answers behind it without shortening them:
// detection reads again, one request at a time, and finds the card as it is; the dump that
// follows still sends requests ahead.
TEST(CardDetection, AStrayByteAmongReadsSentAheadMeansReadingAgainOneAtATime)
{
    for (const long block : {0L, 2L, 5L}) {
        SCOPED_TRACE(block);
        ReaderFaults faults;
        faults.extra_byte_after_block = block;
        test::SimReader reader(synthetic(256 * kib), faults);
        ASSERT_TRUE(reader.port.open_port().ok());
        InStepLink link(&reader.port);
        link.set_requests_ahead(1);
        const CardDetection d = detect_card(link);
        ASSERT_TRUE(d.result.ok()) << message_text(d.result.reason).toStdString();
        EXPECT_EQ(d.size, 256 * kib);
        EXPECT_TRUE(std::equal(d.first_block.begin(), d.first_block.end(), reader.rom().begin()));
        EXPECT_GE(link.retries(), 1);
        EXPECT_EQ(link.requests_ahead(), 1);
    }
}

TEST(CardDetection, ShortAnswersAreReadAgainAndSilenceIsATimeOut)
{
    // A block that comes short once is read again: the card is told as it is.
    for (const long block : {0L, 1L, 6L}) {
        SCOPED_TRACE(block);
        ReaderFaults faults;
        faults.short_block = block;
        faults.short_block_bytes = 10;
        test::SimReader reader(synthetic(512 * kib), faults);
        ASSERT_TRUE(reader.port.open_port().ok());
        const CardDetection d = detect_card(&reader.port);
        EXPECT_TRUE(d.result.ok());
        EXPECT_EQ(d.size, 512 * kib);
    }
    // A reader that falls silent part of the way is a time-out that says what did not answer.
    for (const long block : {0L, 1L, 6L}) {
        SCOPED_TRACE(block);
        ReaderFaults faults;
        faults.stall_after_blocks = block;
        test::SimReader reader(synthetic(512 * kib), faults);
        ASSERT_TRUE(reader.port.open_port().ok());
        const CardDetection d = detect_card(&reader.port);
        EXPECT_EQ(d.result.outcome, Outcome::timeout);
        EXPECT_TRUE(message_text(d.result.reason).contains("stopped answering"))
            << message_text(d.result.reason).toStdString();
        EXPECT_FALSE(d.problem().has_value());
    }
}

TEST(CardDetection, DescribesTheCardInPlainWords)
{
    CardDetection d;
    d.present = d.stable = true;
    d.size = 384 * kib;
    d.layout = CardLayout::split_384k;
    d.system = CardSystem::tg16;
    std::vector<QString> lines;
    for (const Message& m : describe_detection(d))
        lines.push_back(message_text(m));
    EXPECT_EQ(lines,
              (std::vector<QString>{"Card size: 384 KB (256 KB + 128 KB chips)", "System: TurboGrafx-16 (US) card"}));

    // A slot without a sound card gets one line, what is wrong and what to do, in place of the facts.
    const struct {
        const char* name;
        bool present;
        bool stable;
        unsigned char byte; // what the first block reads as
        const char* line;
    } problems[] = {
        {"empty slot", false, true, 0xFF,
         "No card: the slot reads as one constant byte (0xFF). Insert a card and try again."},
        {"empty slot pulled low", false, true, 0x00,
         "No card: the slot reads as one constant byte (0x00). Insert a card and try again."},
        {"floating bus", false, false, 0xFF,
         "No card answers: the slot gives different random bytes on every read. Insert a card, or push it fully "
         "into the slot."},
        {"badly seated card", true, false, 0xFF,
         "The card reads differently from one read to the next: clean the contacts and reseat the card."},
    };
    for (const auto& c : problems) {
        SCOPED_TRACE(c.name);
        d.present = c.present;
        d.stable = c.stable;
        d.first_block_as_read.fill(c.byte);
        const std::vector<Message> said = describe_detection(d);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(message_text(said[0]), QString::fromLatin1(c.line));
    }
}

} // namespace
} // namespace zorvi
