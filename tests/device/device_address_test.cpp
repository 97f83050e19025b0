#include <gtest/gtest.h>

#include <cstdlib>

#include "device/clock.h"
#include "device/device_address.h"
#include "device/device_backend.h"
#ifndef _WIN32
#include "device/ftdi_backend.h"
#include "device/tty_backend.h"
#endif
#include "sim/sim_device.h"

namespace zorvi {
namespace {

#ifndef _WIN32
// The Linux backends' forms (Windows has its own, tested with them).
// The table the programs fill (the test main fills the same one), with models of its own.
DeviceBackendTable every_backend()
{
    static SimModelShelf sim_models;
    return {ftdi_backend(), tty_backend(), sim_backend(sim_models)};
}

TEST(DeviceAddress, EveryFormFindsItsBackend)
{
    ManualClock clock;
    const DeviceBackendTable table = every_backend();
    for (const char* text : {"ftdi", "ftdi:", "ftdi:0", "ftdi:3", "ftdi:serial=A50285BI", "tty:/dev/ttyUSB0",
                             "tty:/tmp/odd:name", "sim:", "sim", "sim:card=demo,silent"}) {
        const auto opener = parse_device_address(text, clock, table);
        EXPECT_TRUE(opener) << text << ": " << message_text(opener.result.reason).toStdString();
    }
}

TEST(DeviceAddress, EachBackendReadsTheRestOfItsAddress)
{
    const struct {
        std::optional<std::string_view> rest;
        int index;
        const char* serial;
    } ftdi_cases[] = {{std::nullopt, 0, ""},
                      {"", 0, ""},
                      {"0", 0, ""},
                      {"3", 3, ""},
                      {"serial=A50285BI", 0, "A50285BI"},
                      {"serial=with:colon", 0, "with:colon"}};
    for (const auto& c : ftdi_cases) {
        const auto selector = parse_ftdi_address(c.rest);
        ASSERT_TRUE(selector) << c.rest.value_or("(bare)");
        EXPECT_EQ(selector->index, c.index);
        EXPECT_EQ(selector->serial, c.serial);
    }
    EXPECT_EQ(*parse_tty_address("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(*parse_tty_address("/tmp/odd:name"), "/tmp/odd:name") << "only the first colon ends the scheme";

    // The reader model gets the options as written: its model is kept under them.
    ManualClock clock;
    SimModelShelf shelf;
    const DeviceBackendTable with_shelf = {sim_backend(shelf)};
    for (const char* options : {"", "card=demo,silent"}) {
        const auto opener = parse_device_address("sim:" + std::string(options), clock, with_shelf);
        ASSERT_TRUE(opener);
        EXPECT_TRUE((*opener)()) << options;
        EXPECT_TRUE(shelf.find(options, clock)) << options;
    }
    const auto bare = parse_device_address("sim", clock, with_shelf);
    ASSERT_TRUE(bare);
    EXPECT_TRUE((*bare)());
}

TEST(DeviceAddress, RejectsBadAddressesWithAReason)
{
    ManualClock clock;
    const DeviceBackendTable table = every_backend();
    const struct {
        const char* text;
        const char* reason_part;
    } cases[] = {
        {"", "No device address"},
        {"usb", "Unknown device address \"usb\""},
        {"FTDI", "Unknown device address"},
        {"ftdi:-1", "Bad FTDI device number"},
        {"ftdi:1x", "Bad FTDI device number"},
        {"ftdi:99999999999999", "Bad FTDI device number"},
        {"ftdi:serial=", "No serial number"},
        {"ftdi:serial", "Bad FTDI device number"},
        {"tty:", "names no serial port"},
        {"tty", "names no serial port"},
        {"sim:card=demo,bogus", "sim: "},
        {"sim:card=99K", "sim: "},
    };
    for (const auto& c : cases) {
        const auto opener = parse_device_address(c.text, clock, table);
        EXPECT_FALSE(opener) << c.text;
        EXPECT_EQ(opener.result.outcome, Outcome::failure) << c.text;
        const std::string error = message_text(opener.result.reason).toStdString();
        EXPECT_NE(error.find(c.reason_part), std::string::npos) << c.text << ": " << error;
    }
}

TEST(DeviceAddress, MessagesListTheFormsOfTheTable)
{
    ManualClock clock;
    const auto reason = [&clock](const char* text, const DeviceBackendTable& table) {
        const auto opener = parse_device_address(text, clock, table);
        EXPECT_FALSE(opener) << text;
        return message_text(opener.result.reason).toStdString();
    };
    std::string error = reason("usb", every_backend());
    EXPECT_NE(error.find("use ftdi, ftdi:N, ftdi:serial=XXXX, tty:PATH or sim:[OPTIONS]."), std::string::npos) << error;

    // A table without the reader model knows no "sim" address.
    const DeviceBackendTable without_sim = {ftdi_backend(), tty_backend()};
    error = reason("sim:", without_sim);
    EXPECT_NE(error.find("use ftdi, ftdi:N, ftdi:serial=XXXX or tty:PATH."), std::string::npos) << error;
}
#endif

// The help gives one line per thing an address reaches (forms without words of their own join the
// next form's line); completion offers each form up to its first placeholder, once.
TEST(DeviceAddress, HelpLinesAndCompletionsComeFromTheForms)
{
    const auto backend = [](std::string scheme, std::vector<AddressForm> forms) {
        DeviceBackend b;
        b.scheme = std::move(scheme);
        b.forms = std::move(forms);
        return b;
    };
    const DeviceBackendTable table = {
        backend("usb", {{"usb", ""}, {"usb:N", "the Nth bridge"}, {"usb:id=XXXX", "the bridge with this id"}}),
        backend("port", {{"port:PATH", "a serial port"}}),
        backend("model", {{"model:", ""}, {"model:[OPTIONS]", ""}}),
    };
    using Line = std::pair<std::string, std::string>;
    EXPECT_EQ(address_help_lines(table), (std::vector<Line>{{"usb, usb:N", "the Nth bridge"},
                                                            {"usb:id=XXXX", "the bridge with this id"},
                                                            {"port:PATH", "a serial port"},
                                                            {"model:, model:[OPTIONS]", ""}}));
    EXPECT_EQ(address_completions(table), (std::vector<std::string>{"usb", "usb:", "usb:id=", "port:", "model:"}));
    EXPECT_EQ(describe_address_forms(table), "usb, usb:N, usb:id=XXXX, port:PATH, model: or model:[OPTIONS]");
}

TEST(DeviceAddress, ChoosesExplicitThenEnvironmentThenDefault)
{
    const char* saved = std::getenv(device_environment_variable);
    const std::string restore = saved ? saved : "";

    qputenv(device_environment_variable, "tty:/dev/ttyUSB1");
    EXPECT_EQ(choose_device_address(std::string("sim:")), "sim:");
    EXPECT_EQ(choose_device_address(std::nullopt), "tty:/dev/ttyUSB1");
    qputenv(device_environment_variable, "");
    EXPECT_EQ(choose_device_address(std::nullopt), "ftdi");
    qunsetenv(device_environment_variable);
    EXPECT_EQ(choose_device_address(std::nullopt), "ftdi");

    if (saved)
        qputenv(device_environment_variable, restore.c_str());
}

} // namespace
} // namespace zorvi
