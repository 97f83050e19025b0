// The serial ports the listing finds, on a /dev and a /sys laid out by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "device/serial_port_listing.h"

namespace fs = std::filesystem;

namespace zorvi {
namespace {

class SerialPortListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("zorvi-ports-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(dev());
        fs::create_directories(sys() / "class" / "tty");
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path dev() const { return root_ / "dev"; }
    fs::path sys() const { return root_ / "sys"; }

    static void write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text << '\n';
    }

    // A USB-serial port as the kernel lays it out: the tty's device is the port under the USB
    // interface, whose parent is the USB device with its ids and strings.
    void add_usb_port(const std::string& name, const std::string& usb_device, const std::string& vendor,
                      const std::string& product, const std::string& serial)
    {
        const fs::path device = sys() / "devices" / "usb1" / usb_device;
        const fs::path port = device / (usb_device + ":1.0") / name;
        fs::create_directories(port);
        fs::create_directories(sys() / "bus" / "usb-serial" / "drivers" / "ftdi_sio");
        fs::create_directory_symlink(sys() / "bus" / "usb-serial" / "drivers" / "ftdi_sio", port / "driver");
        write(device / "idVendor", vendor);
        write(device / "idProduct", product);
        write(device / "manufacturer", "FTDI");
        write(device / "product", "FT232R USB UART");
        write(device / "serial", serial);
        write(device / (usb_device + ":1.0") / "ep_02" / "wMaxPacketSize", product == "6014" ? "0200" : "0040");
        write(device / (usb_device + ":1.0") / "ep_81" / "wMaxPacketSize", product == "6014" ? "0200" : "0040");
        fs::create_directories(sys() / "class" / "tty" / name);
        fs::create_directory_symlink(port, sys() / "class" / "tty" / name / "device");
        fs::create_symlink("/dev/null", dev() / name); // a character device stands in for the port
    }

    fs::path root_;
};

TEST_F(SerialPortListing, FindsUsbSerialPortsWithTheirUsbIdsInNumberOrder)
{
    add_usb_port("ttyUSB10", "1-4", "0403", "6015", "B");
    add_usb_port("ttyUSB2", "1-3", "0403", "6001", "A50285BI");

    const auto ports = list_serial_ports(dev().string(), sys().string());

    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].path, (dev() / "ttyUSB2").string()) << "ttyUSB2 before ttyUSB10";
    EXPECT_EQ(ports[0].address, "tty:" + ports[0].path) << "the address zorvi-dump list shows";
    EXPECT_TRUE(ports[0].usb_ids_known);
    EXPECT_EQ(ports[0].vendor_id, 0x0403);
    EXPECT_EQ(ports[0].product_id, 0x6001);
    EXPECT_EQ(ports[0].serial, "A50285BI");
    EXPECT_EQ(ports[0].description, "FT232R USB UART");
    EXPECT_EQ(ports[0].manufacturer, "FTDI");
    EXPECT_EQ(ports[0].driver, "ftdi_sio");
    EXPECT_TRUE(ports[0].may_open) << "/dev/null is open to everyone";
    EXPECT_EQ(ports[1].product_id, 0x6015);
    EXPECT_EQ(ports[0].bulk_in_packet, 64);
}

TEST_F(SerialPortListing, APortTellsTheChipsPacketSizeThroughItsDeviceLink)
{
    add_usb_port("ttyUSB0", "1-3", "0403", "6001", "A");
    add_usb_port("ttyUSB1", "1-4", "0403", "6014", "H");
    fs::create_symlink(dev() / "ttyUSB1", root_ / "reader"); // a udev link, say
    EXPECT_EQ(describe_serial_port((dev() / "ttyUSB0").string(), sys().string()).bulk_in_packet, 64);
    EXPECT_EQ(describe_serial_port((root_ / "reader").string(), sys().string()).bulk_in_packet, 512);
    EXPECT_EQ(describe_serial_port((root_ / "nothing").string(), sys().string()).bulk_in_packet, 0);
}

TEST_F(SerialPortListing, ListsOnlyCharacterDevicesAndThoseUnknownToSysfsWithoutIds)
{
    // A link to a pseudo-terminal is a serial port the kernel ties to no USB device; a plain file
    // with the name, other tty names and a dangling link are no readers.
    fs::create_symlink("/dev/ptmx", dev() / "ttyUSB0");
    write(dev() / "ttyUSB1", "not a device");
    fs::create_symlink("/dev/null", dev() / "ttyS0");
    fs::create_symlink(dev() / "gone", dev() / "ttyUSB3");

    const auto ports = list_serial_ports(dev().string(), sys().string());

    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].path, (dev() / "ttyUSB0").string());
    EXPECT_FALSE(ports[0].usb_ids_known);
    EXPECT_TRUE(ports[0].driver.empty());
}

TEST_F(SerialPortListing, AMissingDevFolderListsNothing)
{
    EXPECT_TRUE(list_serial_ports((root_ / "nowhere").string(), sys().string()).empty());
}

} // namespace
} // namespace zorvi
