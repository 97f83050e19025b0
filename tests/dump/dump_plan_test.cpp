// From a detection and the user's choices to what a dump reads, or to why nothing is dumped.
#include <string>

#include <gtest/gtest.h>

#include "dump/dump_plan.h"

namespace zorvi {
namespace {

CardDetection card(std::int32_t size, CardLayout layout = CardLayout::linear, CardSystem system = CardSystem::pce,
                   bool system_certain = true)
{
    CardDetection d;
    d.present = d.stable = true;
    d.size = size;
    d.layout = layout;
    d.system = system;
    d.system_certain = system_certain;
    return d;
}

std::vector<std::string> texts(const std::vector<Message>& messages)
{
    std::vector<std::string> out;
    for (const Message& m : messages)
        out.push_back(message_text(m).toStdString());
    return out;
}

TEST(DumpPlanning, AutomaticTakesTheCardChosenValuesWinWithAWarning)
{
    using L = CardLayout;
    using S = CardSystem;
    const struct {
        const char* name;
        CardDetection detection;
        std::int32_t chosen_size;
        SystemChoice system;
        DumpPlan plan;
        std::vector<std::string> warnings;
    } cases[] = {
        {"automatic 384 KB US",
         card(0x60000, L::split_384k, S::tg16),
         0,
         SystemChoice::automatic,
         {0x60000, L::split_384k, S::tg16},
         {}},
        {"chosen size agrees", card(0x40000), 0x40000, SystemChoice::automatic, {0x40000, L::linear, S::pce}, {}},
        {"chosen 384 KB on a 1 MB card",
         card(0x100000),
         0x60000,
         SystemChoice::automatic,
         {0x60000, L::split_384k, S::pce},
         {"Warning: the card reads as 1024 KB, but 384 KB is dumped as chosen."}},
        {"bank title at 512 KB keeps its banks",
         card(0x280000, L::bank_switched),
         0x80000,
         SystemChoice::automatic,
         {0x80000, L::bank_switched, S::pce},
         {"Warning: the card reads as 2560 KB, but 512 KB is dumped as chosen."}},
        {"size unknown, chosen by hand", card(0), 0x20000, SystemChoice::automatic, {0x20000, L::linear, S::pce}, {}},
        {"size unknown, 2560 KB chosen: read through its banks",
         card(0),
         0x280000,
         SystemChoice::automatic,
         {0x280000, L::bank_switched, S::pce},
         {}},
        {"PCE chosen for a US card",
         card(0x80000, L::linear, S::tg16),
         0,
         SystemChoice::pce,
         {0x80000, L::linear, S::pce},
         {"Warning: the card reads as a TurboGrafx-16 (US) card, but it is dumped as a PC Engine card as chosen."}},
        {"TG16 chosen where the system was a guess",
         card(0x80000, L::linear, S::pce, false),
         0,
         SystemChoice::tg16,
         {0x80000, L::linear, S::tg16},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpPreparation prep = plan_dump(c.detection, c.chosen_size, c.system);
        EXPECT_TRUE(prep.result.ok());
        EXPECT_EQ(prep.plan.size, c.plan.size);
        EXPECT_EQ(prep.plan.layout, c.plan.layout);
        EXPECT_EQ(prep.plan.system, c.plan.system);
        EXPECT_EQ(texts(prep.warnings), c.warnings);
    }
}

TEST(DumpPlanning, NoCardBadContactUnknownSizeOrLinkFailureGiveNoPlan)
{
    CardDetection empty = card(0);
    empty.present = false;
    empty.first_block_as_read.fill(0xFF);
    CardDetection loose = card(0);
    loose.stable = false;
    CardDetection link = card(0);
    link.result = failed(Outcome::timeout, {"The reader stopped answering.", {}});
    const struct {
        const char* name;
        CardDetection detection;
        std::int32_t chosen_size;
        Outcome result;
        const char* reason; // the start of the failure's text
    } cases[] = {
        {"empty slot, size chosen", empty, 0x40000, Outcome::failure,
         "No card: the slot reads as one constant byte (0xFF)."},
        {"badly seated card", loose, 0, Outcome::failure, "The card reads differently from one read to the next"},
        {"size unknown on automatic", card(0), 0, Outcome::failure, "The card's size could not be told"},
        {"reader stopped answering", link, 0x40000, Outcome::timeout, "The reader stopped answering."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DumpPreparation prep = plan_dump(c.detection, c.chosen_size, SystemChoice::automatic);
        EXPECT_EQ(prep.result.outcome, c.result);
        const std::string reason = message_text(prep.result.reason).toStdString();
        EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    }
}

} // namespace
} // namespace zorvi
