// What `zorvi-dump list` prints for readers laid out by the test (the machine that runs the tests
// has none plugged in).
#include <gtest/gtest.h>

#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/reader_list_printer.h"

namespace zorvi::cli {
namespace {

FtdiBridgeList two_bridges()
{
    FtdiBridgeInfo open_one;
    open_one.index = 0;
    open_one.bus = 1;
    open_one.port_path = "1-3.2";
    open_one.vendor_id = 0x0403;
    open_one.product_id = 0x6001;
    open_one.manufacturer = "FTDI";
    open_one.description = "FT232R USB UART";
    open_one.serial = "A50285BI";
    open_one.may_open = true;
    open_one.kernel_driver = true;

    FtdiBridgeInfo locked;
    locked.index = 1;
    locked.bus = 2;
    locked.port_path = "2-1";
    locked.vendor_id = 0x0403;
    locked.product_id = 0x6015;
    locked.problem = {"no permission: install the udev rule", {}};
    return std::vector<FtdiBridgeInfo>{open_one, locked};
}

std::vector<SerialPortInfo> two_ports()
{
    SerialPortInfo usb;
    usb.path = "/dev/ttyUSB0";
    usb.address = "tty:/dev/ttyUSB0";
    usb.usb_ids_known = true;
    usb.vendor_id = 0x0403;
    usb.product_id = 0x6001;
    usb.serial = "A50285BI";
    usb.driver = "ftdi_sio";
    usb.may_open = true;
    SerialPortInfo pty_link;
    pty_link.path = "/dev/ttyUSB9";
    pty_link.address = "tty:/dev/ttyUSB9";
    pty_link.problem = {"no permission: add yourself to the dialout group", {}};
    return {usb, pty_link};
}

TEST(ReaderList, TextNamesEachReaderByItsAddressesAndSaysWhoMayOpenIt)
{
    std::ostringstream out;
    std::ostringstream err;
    print_reader_list(two_bridges(), two_ports(), out, err);

#ifdef _WIN32
    const std::string bridges_through = "FTDI bridges (D2XX):\n";
#else
    const std::string bridges_through = "FTDI bridges (libftdi):\n";
#endif
    EXPECT_EQ(out.str(), bridges_through +
                         "  ftdi:0  or  ftdi:serial=A50285BI\n"
                         "      0403:6001  bus 1, port 1-3.2  \"FT232R USB UART\" by FTDI, serial A50285BI\n"
                         "      may open: yes (now a kernel serial port; ftdi takes it over while in use)\n"
                         "  ftdi:1\n"
                         "      0403:6015  bus 2, port 2-1\n"
                         "      may open: no, no permission: install the udev rule\n"
                         "Serial ports:\n"
                         "  tty:/dev/ttyUSB0\n"
                         "      0403:6001  serial A50285BI, driver ftdi_sio\n"
                         "      may open: yes\n"
                         "  tty:/dev/ttyUSB9\n"
                         "      no USB device known behind it\n"
                         "      may open: no, no permission: add yourself to the dialout group\n");
    EXPECT_EQ(err.str(), "");
}

// No reader is no result: stdout stays empty, and both the finding and libftdi's failure are
// said on stderr.
TEST(ReaderList, NoReaderIsSaidAndALibftdiFailureGoesToStderr)
{
    std::ostringstream out;
    std::ostringstream err;
    print_reader_list(failed(Outcome::failure, {"Could not start libftdi.", {}}), {}, out, err);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str().rfind("zorvi-dump: Could not start libftdi.\nNo reader found", 0), 0u) << err.str();
}

TEST(ReaderList, JsonHoldsTheSameFacts)
{
    std::ostringstream out;
    print_reader_list_json(two_bridges(), two_ports(), out);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out.str())).object();

    const QJsonArray bridges = root.value("ftdi_bridges").toArray();
    ASSERT_EQ(bridges.size(), 2);
    const QJsonObject first = bridges[0].toObject();
    EXPECT_EQ(first.value("address").toString(), "ftdi:0");
    EXPECT_EQ(first.value("serial_address").toString(), "ftdi:serial=A50285BI");
    EXPECT_EQ(first.value("port").toString(), "1-3.2");
    EXPECT_EQ(first.value("bus").toInt(), 1);
    EXPECT_EQ(first.value("product_id").toString(), "6001");
    EXPECT_TRUE(first.value("may_open").toBool());
    EXPECT_TRUE(first.value("kernel_driver_attached").toBool());
    const QJsonObject second = bridges[1].toObject();
    EXPECT_FALSE(second.value("may_open").toBool());
    EXPECT_FALSE(second.contains("serial_address")) << "no serial number, no address by it";
    EXPECT_EQ(second.value("problem").toString(), "no permission: install the udev rule");

    const QJsonArray ports = root.value("serial_ports").toArray();
    ASSERT_EQ(ports.size(), 2);
    EXPECT_EQ(ports[0].toObject().value("address").toString(), "tty:/dev/ttyUSB0");
    EXPECT_EQ(ports[0].toObject().value("driver").toString(), "ftdi_sio");
    EXPECT_FALSE(ports[1].toObject().contains("vendor_id")) << "ids only where sysfs knows them";
    EXPECT_FALSE(root.contains("ftdi_error"));
}

} // namespace
} // namespace zorvi::cli
