#include "cli/reader_list_printer.h"

#include <ostream>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "card/text_words.h"
#include "device/ftdi_address.h"

namespace zorvi::cli {

namespace {

// USB ids as lsusb and udev write them: "0403".
std::string usb_id(std::uint16_t id)
{
    return lower(hex_digits(id, 4));
}

// "FT232R USB UART" by FTDI, serial A50285BI: the parts that are known.
std::string usb_strings(const std::string& description, const std::string& manufacturer, const std::string& serial)
{
    std::string text;
    if (!description.empty())
        text += "\"" + description + "\"";
    if (!manufacturer.empty())
        text += (text.empty() ? "by " : " by ") + manufacturer;
    if (!serial.empty())
        text += (text.empty() ? "serial " : ", serial ") + serial;
    return text;
}

// The bridges found; none when libftdi could not look.
const std::vector<FtdiBridgeInfo>& bridges_of(const FtdiBridgeList& ftdi)
{
    static const std::vector<FtdiBridgeInfo> none;
    return ftdi ? *ftdi : none;
}

std::string words(const Message& message)
{
    return message_text(message).toStdString();
}

} // namespace

void print_reader_list(const FtdiBridgeList& ftdi, const std::vector<SerialPortInfo>& ports, std::ostream& out,
                       std::ostream& err)
{
    if (!ftdi)
        err << "zorvi-dump: " << words(ftdi.result.reason) << '\n';
    const std::vector<FtdiBridgeInfo>& found = bridges_of(ftdi);
    if (!found.empty()) {
        out << "FTDI bridges (" << ftdi_bridge_library() << "):\n";
        for (const FtdiBridgeInfo& bridge : found) {
            out << "  " << ftdi_address(bridge.index);
            if (!bridge.serial.empty())
                out << "  or  " << ftdi_serial_address(bridge.serial);
            out << "\n      " << usb_id(bridge.vendor_id) << ':' << usb_id(bridge.product_id);
            // USB buses count from 1; D2XX (Windows) tells only a location id, in port_path.
            if (bridge.bus > 0)
                out << "  bus " << bridge.bus << ", port " << bridge.port_path;
            else if (!bridge.port_path.empty())
                out << "  " << bridge.port_path;
            const std::string strings = usb_strings(bridge.description, bridge.manufacturer, bridge.serial);
            if (!strings.empty())
                out << "  " << strings;
            out << "\n      may open: " << (bridge.may_open ? "yes" : "no, " + words(bridge.problem));
            if (bridge.kernel_driver)
                out << " (now a kernel serial port; ftdi takes it over while in use)";
            out << '\n';
        }
    }
    if (!ports.empty()) {
        out << "Serial ports:\n";
        for (const SerialPortInfo& port : ports) {
            out << "  " << port.address << "\n      ";
            if (port.usb_ids_known) {
                out << usb_id(port.vendor_id) << ':' << usb_id(port.product_id);
                const std::string strings = usb_strings(port.description, port.manufacturer, port.serial);
                if (!strings.empty())
                    out << "  " << strings;
            } else {
                out << "no USB device known behind it";
            }
            if (!port.driver.empty())
                out << ", driver " << port.driver;
            out << "\n      may open: " << (port.may_open ? "yes" : "no, " + words(port.problem)) << '\n';
        }
    }
    if (found.empty() && ports.empty())
        err << "No reader found: no FTDI bridge (vendor 0403) on the USB bus and no "
#ifdef _WIN32
               "COM port"
#else
               "/dev/ttyUSB* serial port"
#endif
               ". Is the reader plugged in?\n";
}

void print_reader_list_json(const FtdiBridgeList& ftdi, const std::vector<SerialPortInfo>& ports, std::ostream& out)
{
    QJsonArray bridges;
    for (const FtdiBridgeInfo& bridge : bridges_of(ftdi)) {
        QJsonObject item{
            {"address", qtext(ftdi_address(bridge.index))},
            {"bus", bridge.bus},
            {"port", qtext(bridge.port_path)},
            {"vendor_id", qtext(usb_id(bridge.vendor_id))},
            {"product_id", qtext(usb_id(bridge.product_id))},
            {"manufacturer", qtext(bridge.manufacturer)},
            {"description", qtext(bridge.description)},
            {"serial", qtext(bridge.serial)},
            {"may_open", bridge.may_open},
            {"kernel_driver_attached", bridge.kernel_driver},
        };
        if (!bridge.serial.empty())
            item.insert("serial_address", qtext(ftdi_serial_address(bridge.serial)));
        if (!bridge.problem.empty())
            item.insert("problem", message_text(bridge.problem));
        bridges.append(item);
    }
    QJsonArray serial_ports;
    for (const SerialPortInfo& port : ports) {
        QJsonObject item{
            {"address", qtext(port.address)},
            {"path", qtext(port.path)},
            {"may_open", port.may_open},
        };
        if (port.usb_ids_known) {
            item.insert("vendor_id", qtext(usb_id(port.vendor_id)));
            item.insert("product_id", qtext(usb_id(port.product_id)));
            item.insert("manufacturer", qtext(port.manufacturer));
            item.insert("description", qtext(port.description));
            item.insert("serial", qtext(port.serial));
        }
        if (!port.driver.empty())
            item.insert("driver", qtext(port.driver));
        if (!port.problem.empty())
            item.insert("problem", message_text(port.problem));
        serial_ports.append(item);
    }
    QJsonObject root{{"ftdi_bridges", bridges}, {"serial_ports", serial_ports}};
    if (!ftdi)
        root.insert("ftdi_error", message_text(ftdi.result.reason));
    out << QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace zorvi::cli
