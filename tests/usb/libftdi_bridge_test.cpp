// The libftdi backend with the real libftdi1 over the emulated FTDI bridge (this test program is
// linked against the stand-in for libusb).
#include <gtest/gtest.h>

#include <ftdi.h>

#include "device/clock.h"
#include "device/commands.h"
#include "device/ftdi_backend.h"
#include "device/usb_port_win.h"
#include "emulated_bridge/bridge_control.h"

namespace zorvi {
namespace {

class BridgeTest : public ::testing::Test {
protected:
    void configure(const char* devices) { ASSERT_EQ(zorvi_bridge_configure(devices), 0); }
    void TearDown() override { zorvi_bridge_configure(""); }
};

TEST_F(BridgeTest, ListsEveryBridgeWithItsStringsAndPlace)
{
    configure("chip=ft232r serial=ZR000001 sim=card=256K; chip=ft232h serial=ZR000002 bus=3 port=4");
    const FtdiBridgeList listing = list_ftdi_bridges();
    ASSERT_TRUE(listing.error.empty()) << listing.error;
    ASSERT_EQ(listing.bridges.size(), 2u);
    EXPECT_EQ(listing.bridges[0].serial, "ZR000001");
    EXPECT_EQ(listing.bridges[0].description, "FT232R USB UART");
    EXPECT_EQ(listing.bridges[0].manufacturer, "FTDI");
    EXPECT_EQ(listing.bridges[0].product_id, 0x6001);
    EXPECT_TRUE(listing.bridges[0].may_open);
    EXPECT_EQ(listing.bridges[1].serial, "ZR000002");
    EXPECT_EQ(listing.bridges[1].product_id, 0x6014);
    EXPECT_EQ(listing.bridges[1].port_path, "3-4");
}

TEST_F(BridgeTest, TheDeviceQueryCrossesLibftdiByIndexAndBySerial)
{
    configure("chip=ft232r serial=ZR000001 sim=firmware=0102; chip=ft232h serial=ZR000002 sim=firmware=0304");
    for (const auto& [address, digits] : std::vector<std::pair<std::string, std::array<unsigned char, 4>>>{
             {"ftdi", {0, 1, 0, 2}},
             {"ftdi:1", {0, 3, 0, 4}},
             {"ftdi:serial=ZR000002", {0, 3, 0, 4}},
             {"ftdi:serial=ZR000001", {0, 1, 0, 2}}}) {
        USBPortWin port(address);
        DeviceInfo info;
        ASSERT_EQ(query_device_info(&port, &info), 1) << address << ": " << port.open_error().toStdString();
        EXPECT_EQ(std::vector<unsigned char>(info.version, info.version + 4),
                  std::vector<unsigned char>(digits.begin(), digits.end()))
            << address;
    }
}

} // namespace
} // namespace zorvi
