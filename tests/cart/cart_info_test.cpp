/*
 * Runs run_cart_info against a ScriptedPort whose ROM starts with a header built to a chosen
 * CRC-32. It checks the report that comes back: the integer result, the label|value lines, and the
 * size to preselect. The known-card tests check the block that the title table's row produces. The
 * failing tests set one fault on the port and check how far the lines got and which commands went
 * out.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "cart/cart_info_command.h"
#include "crc_forge.h"
#include "scripted_port.h"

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
    // Only the ROM is set. run_cart_info opens the port itself, as the open-failure test below
    // relies on.
    void insert_card(std::uint32_t header_crc) { port.rom = test::bytes_with_crc32(512, header_crc); }
    test::ScriptedPort port;
};

TEST_F(CartInfoTest, KnownCardPrintsTheWholeBlock)
{
    insert_card(0xEA24571B);
    const CartInfoReport report = run_cart_info(&port);
    // 1 is the result of a complete run; the failure tests below expect -8, 0 and -1.
    EXPECT_EQ(report.result, 1);
    EXPECT_EQ(lines_of(report), (QStringList{
                                    u"--Device information--|"_qs,
                                    u"Device firmware version:| 01.23"_qs,
                                    u"--Cartridge information--|"_qs,
                                    u"Title name: \n|1943 Kai"_qs,
                                    u"-|1943改"_qs,
                                    u"Year: |1991"_qs,
                                    u"Company: |Naxat"_qs,
                                    u"Size: |524288"_qs,
                                }));
    EXPECT_EQ(report.found_size, 524288);
    // After a successful run, the port is left closed.
    EXPECT_FALSE(port.is_open);
}

TEST_F(CartInfoTest, SharedChecksumGivesTheEarlierRowAndNoJapaneseLine)
{
    insert_card(0xBD7DBFCA);
    const CartInfoReport report = run_cart_info(&port);
    EXPECT_EQ(report.result, 1);
    // mid(3) skips the device heading, the firmware line and the cartridge heading, which are the
    // same for every card.
    EXPECT_EQ(lines_of(report).mid(3), (QStringList{
                                           u"Title name: \n|Power League (All Star Version)"_qs,
                                           u"Year: |19??"_qs,
                                           u"Company: |Hudson"_qs,
                                           u"Size: |262144"_qs,
                                       }));
    EXPECT_EQ(report.found_size, 262144);
}

TEST_F(CartInfoTest, OneCharacterJapaneseTitleGetsNoLine)
{
    insert_card(0x420318F8);
    const CartInfoReport report = run_cart_info(&port);
    // A one-character Japanese title gets no line of its own, so Year follows the title directly.
    EXPECT_EQ(lines_of(report).mid(3), (QStringList{
                                           u"Title name: \n|Shinobi"_qs,
                                           u"Year: |1989"_qs,
                                           u"Company: |Asmik"_qs,
                                           u"Size: |393216"_qs,
                                       }));
}

TEST_F(CartInfoTest, UnknownCardSaysSoAndPreselectsNothing)
{
    insert_card(0x0BADF00D);
    const CartInfoReport report = run_cart_info(&port);
    EXPECT_EQ(report.result, 1);
    // An unmatched checksum still gives a result of 1 with the device lines, then a single
    // not-detected line in place of the row.
    EXPECT_EQ(lines_of(report), (QStringList{
                                    u"--Device information--|"_qs,
                                    u"Device firmware version:| 01.23"_qs,
                                    u"--Cartridge information--|"_qs,
                                    u"Can not detected cartridge info\n|"_qs,
                                }));
    EXPECT_FALSE(report.found_size.has_value());
}

TEST_F(CartInfoTest, FirmwareDigitAboveNineTakesTwoCharacters)
{
    insert_card(0x0BADF00D);
    port.firmware[0] = 0x12;
    port.firmware[1] = 0x0A;
    // The reply's nibbles 1, 2, 0 and 0xA print as 1, 2, 0 and 10, with the dot after the second,
    // giving " 12.010".
    EXPECT_EQ(run_cart_info(&port).lines.at(1).value, u" 12.010");
}

TEST_F(CartInfoTest, FailedDeviceQueryEndsWithItsCodeAndNoLines)
{
    insert_card(0xEA24571B);
    port.device_present = false;
    CartInfoReport report = run_cart_info(&port);
    // With no device, the run ends at -8 before any command is sent.
    EXPECT_EQ(report.result, -8);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_TRUE(port.commands.empty());

    port.device_present = true;
    port.info_answer = 240; // a status byte instead of the reply frame
    report = run_cart_info(&port);
    // A status byte where the reply frame belongs gives 0. Only the query command 0x04 went out,
    // so no header read followed.
    EXPECT_EQ(report.result, 0);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_EQ(port.commands, (std::vector<std::uint8_t>{0x04})); // the card was never read
}

TEST_F(CartInfoTest, HeaderThatCannotBeReadWholeIsReportedNotLookedUp)
{
    insert_card(0xEA24571B);
    port.fail_open_number = 2; // the query's open works, the header read's does not
    CartInfoReport report = run_cart_info(&port);
    // The second open fails, so the run ends at -8 with only the two device lines and no cartridge
    // line.
    EXPECT_EQ(report.result, -8);
    EXPECT_EQ(report.lines.size(), 2u);
    EXPECT_FALSE(report.found_size.has_value());

    test::ScriptedPort short_port;
    short_port.rom = port.rom;
    short_port.data_limit = 300;
    report = run_cart_info(&short_port);
    // A header that stops after 300 of its 512 bytes gives -1, keeps only the device lines, and
    // still leaves the port closed.
    EXPECT_EQ(report.result, -1);
    EXPECT_EQ(report.lines.size(), 2u);
    EXPECT_FALSE(report.found_size.has_value());
    EXPECT_FALSE(short_port.is_open);
}

} // namespace
} // namespace zorvi
