#include <gtest/gtest.h>

#include <QStringList>

#include "card/cart_info_command.h"
#include "support/crc_forge.h"
#include "support/device_query.h"
#include "support/scripted_port.h"
#include "sim/demo_cards.h"
#include "support/sim_reader.h"

namespace zorvi {
namespace {

// Each line as "label|value", with "-" for a line without a label.
QStringList lines_of(const CartInfoReport& report)
{
    QStringList out;
    for (const ReportLine& line : report.lines)
        out << QString::fromLatin1(line.label ? line.label : "-") + u'|' + line.value;
    return out;
}

class CartInfoTest : public ::testing::Test {
protected:
    void insert_card(std::uint32_t header_crc)
    {
        port.rom = test::bytes_with_crc32(512, header_crc);
        port.open_port();
    }
    test::ScriptedPort port;
};

// The block starts with the device's lines, then the title table's row: a Japanese title gets a
// line of its own, unless the row has none or just one character.
TEST_F(CartInfoTest, KnownCardPrintsItsRowAfterTheDeviceLines)
{
    const struct {
        const char* name;
        std::uint32_t header_crc;
        QStringList title_lines;
    } cases[] = {
        {"with a Japanese title",
         0xEA24571B,
         {u"Title name: \n|1943 Kai"_qs, u"-|1943改"_qs, u"Year: |1991"_qs, u"Company: |Naxat"_qs,
          u"Size: |524288"_qs}},
        {"without one",
         0xBD7DBFCA,
         {u"Title name: \n|Power League (All Star Version)"_qs, u"Year: |19??"_qs, u"Company: |Hudson"_qs,
          u"Size: |262144"_qs}},
        {"with a one-character one",
         0x420318F8,
         {u"Title name: \n|Shinobi"_qs, u"Year: |1989"_qs, u"Company: |Asmik"_qs, u"Size: |393216"_qs}},
    };
    const QStringList first_lines = {u"--Device information--|"_qs, u"Device firmware version:| 01.23"_qs,
                                     u"--Cartridge information--|"_qs};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        insert_card(c.header_crc);
        const int opens = port.opens;
        const int closes = port.closes;
        const CartInfoReport report = run_cart_info(&port);
        EXPECT_TRUE(report.result.ok()) << report.result;
        // The detection's lines follow (see the test below).
        EXPECT_EQ(lines_of(report).mid(0, first_lines.size() + c.title_lines.size()), first_lines + c.title_lines);
        EXPECT_TRUE(port.is_open()) << "the port is the caller's to close";
        EXPECT_EQ(port.opens, opens);
        EXPECT_EQ(port.closes, closes);
    }
}

// After the title lines: what the card showed, and the size and system to preselect, also for
// cards the title table does not know.
TEST(CartInfoDetection, ReportsTheCardAndPreselectsWhatWasDetected)
{
    const auto us = [](HuCard c) {
        c.set_bit_reversed(true);
        return c;
    };
    const struct {
        const char* name;
        HuCard card;
        SlotState slot;
        QStringList detection_lines;
        std::optional<int> size;
        std::optional<CardSystem> system;
    } cases[] = {
        {"unknown 384 KB",
         *make_synthetic_card(0x60000),
         SlotState::card,
         {u"-|Card size: 384 KB (256 KB + 128 KB chips)"_qs, u"-|System: PC Engine card"_qs},
         0x60000,
         CardSystem::pce},
        {"unknown US 768 KB",
         us(*make_synthetic_card(0xC0000)),
         SlotState::card,
         {u"-|Card size: 768 KB (512 KB + 256 KB chips)"_qs, u"-|System: TurboGrafx-16 (US) card"_qs},
         0xC0000,
         CardSystem::tg16},
        {"known 512 KB",
         make_demo_card(),
         SlotState::card,
         {u"-|Card size: 512 KB"_qs, u"-|System: PC Engine card"_qs},
         0x80000,
         CardSystem::pce},
        {"empty slot",
         *make_synthetic_card(0x8000),
         SlotState::empty,
         {u"-|No card: the slot reads as one constant byte (0xFF). Insert a card and try again."_qs},
         std::nullopt,
         std::nullopt},
        {"badly seated card",
         *make_synthetic_card(0x8000),
         SlotState::loose,
         {u"-|The card reads differently from one read to the next: clean the contacts and reseat the card."_qs},
         std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SimReader reader(c.card, c.slot);
        ASSERT_TRUE(reader.port.open_port().ok());
        const CartInfoReport report = run_cart_info(&reader.port);
        EXPECT_TRUE(report.result.ok());
        const QStringList lines = lines_of(report);
        EXPECT_EQ(lines.mid(lines.size() - c.detection_lines.size()), c.detection_lines)
            << lines.join('\n').toStdString();
        EXPECT_EQ(report.found_size, c.size);
        EXPECT_EQ(report.found_system, c.system);
        EXPECT_TRUE(reader.port.is_open());
    }
}

// Each of the four digits is a nibble of the reply; one above 9 prints as two decimal digits.
TEST_F(CartInfoTest, FirmwareDigitAboveNineTakesTwoCharacters)
{
    const struct {
        std::uint8_t high, low;
        const char16_t* shown;
    } cases[] = {
        {0x12, 0x0A, u" 12.010"},
        {0x1A, 0x02, u" 110.02"},
    };
    insert_card(0x0BADF00D);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high * 256 + c.low);
        port.firmware[0] = c.high;
        port.firmware[1] = c.low;
        EXPECT_EQ(run_cart_info(&port).lines.at(1).value, QString::fromUtf16(c.shown));
    }
}

TEST_F(CartInfoTest, FailedDeviceQueryEndsWithItsReasonAndNoLines)
{
    insert_card(0xEA24571B);
    port.status_byte = 0xAA;
    const CartInfoReport report = run_cart_info(&port);
    EXPECT_EQ(report.result.outcome, Outcome::failure);
    EXPECT_TRUE(message_text(report.result.reason).contains("answered with the byte 0xAA")) << report.result;
    EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(port.commands, (std::vector<std::uint8_t>{0x04})); // the card was never read
}

TEST_F(CartInfoTest, HeaderThatCannotBeReadWholeIsReportedNotLookedUp)
{
    insert_card(0xEA24571B);
    port.data_limit = 300;
    const CartInfoReport report = run_cart_info(&port);
    // Read again, short every time: the stream would not come whole, which is no fact.
    EXPECT_EQ(report.result.outcome, Outcome::failure);
    EXPECT_FALSE(report.result.reason.empty());
    EXPECT_EQ(report.lines.size(), 2u);
    EXPECT_FALSE(report.found_size.has_value());
}

} // namespace
} // namespace zorvi
