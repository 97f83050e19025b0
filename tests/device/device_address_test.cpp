#include <gtest/gtest.h>

#include <cstdlib>

#include "device/device_address.h"

namespace zorvi {
namespace {

using Kind = DeviceAddress::Kind;

TEST(DeviceAddress, ParsesEveryForm)
{
    const struct { const char* text; Kind kind; int index; const char* path; const char* options; } cases[] = {
        {"ftdi", Kind::ftdi, 0, "", ""},
        {"ftdi:0", Kind::ftdi, 0, "", ""},
        {"ftdi:3", Kind::ftdi, 3, "", ""},
        {"ftdi:serial=A50285BI", Kind::ftdi, 0, "", ""},
        {"tty:/dev/ttyUSB0", Kind::tty, 0, "/dev/ttyUSB0", ""},
        {"tty:/tmp/odd:name", Kind::tty, 0, "/tmp/odd:name", ""},
        {"sim:", Kind::sim, 0, "", ""},
        {"sim", Kind::sim, 0, "", ""},
        {"sim:card=demo,silent", Kind::sim, 0, "", "card=demo,silent"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto address = parse_device_address(c.text, &error);
        ASSERT_TRUE(address) << c.text << ": " << error;
        EXPECT_EQ(address->kind, c.kind) << c.text;
        EXPECT_EQ(address->index, c.index) << c.text;
        EXPECT_EQ(address->path, c.path) << c.text;
        EXPECT_EQ(address->options, c.options) << c.text;
        EXPECT_EQ(address->text, c.text);
    }
    EXPECT_EQ(parse_device_address("ftdi:serial=A50285BI")->serial, "A50285BI");
    EXPECT_EQ(parse_device_address("ftdi:serial=with:colon")->serial, "with:colon");
    EXPECT_EQ(parse_device_address("ftdi:2")->serial, "") << "by position";
}

TEST(DeviceAddress, RejectsBadAddressesWithAReason)
{
    const struct { const char* text; const char* reason_part; } cases[] = {
        {"", "No device address"},
        {"usb", "Unknown device address \"usb\""},
        {"FTDI", "Unknown device address"},
        {"ftdi:", "Bad FTDI device number"},
        {"ftdi:-1", "Bad FTDI device number"},
        {"ftdi:1x", "Bad FTDI device number"},
        {"ftdi:99999999999999", "Bad FTDI device number"},
        {"ftdi:serial=", "No serial number"},
        {"ftdi:serial", "Bad FTDI device number"},
        {"tty:", "names no serial port"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse_device_address(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason_part), std::string::npos) << c.text << ": " << error;
    }
    EXPECT_FALSE(parse_device_address("bogus")); // no place for the reason: still just fails
}

TEST(DeviceAddress, ChoosesExplicitThenEnvironmentThenDefault)
{
    const char* saved = std::getenv(device_environment_variable);
    const std::string restore = saved ? saved : "";

    setenv(device_environment_variable, "tty:/dev/ttyUSB1", 1);
    EXPECT_EQ(choose_device_address(std::string("sim:")), "sim:");
    EXPECT_EQ(choose_device_address(std::nullopt), "tty:/dev/ttyUSB1");
    setenv(device_environment_variable, "", 1);
    EXPECT_EQ(choose_device_address(std::nullopt), "ftdi");
    unsetenv(device_environment_variable);
    EXPECT_EQ(choose_device_address(std::nullopt), "ftdi");

    if (saved)
        setenv(device_environment_variable, restore.c_str(), 1);
}

} // namespace
} // namespace zorvi
