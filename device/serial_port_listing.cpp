#include "device/serial_port_listing.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "device/tty_backend.h"

namespace zorvi {

namespace fs = std::filesystem;

namespace {

// One line of a sysfs attribute file, without its newline; empty when there is none.
std::string read_attribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<std::uint16_t> read_hex_id(const fs::path& file)
{
    const std::string text = read_attribute(file);
    std::uint16_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "ttyUSB10" sorts after "ttyUSB9".
bool by_number(const SerialPortInfo& a, const SerialPortInfo& b)
{
    if (a.path.size() != b.path.size())
        return a.path.size() < b.path.size();
    return a.path < b.path;
}

// Fills in the USB device behind the port: sysfs links the tty to its USB interface, whose
// parent is the USB device with idVendor, idProduct and the strings.
void describe_from_sysfs(SerialPortInfo* port, const std::string& name, const fs::path& sys_dir)
{
    std::error_code error;
    const fs::path tty_device = fs::canonical(sys_dir / "class" / "tty" / name / "device", error);
    if (error)
        return;
    const fs::path driver = fs::read_symlink(tty_device / "driver", error);
    if (!error)
        port->driver = driver.filename().string();
    // The USB interface holds the endpoints: the IN one's packet size tells a full-speed chip
    // (64) from a high-speed one (512).
    for (const auto& entry : fs::directory_iterator(tty_device.parent_path(), error)) {
        const std::string endpoint = entry.path().filename().string();
        if (endpoint.rfind("ep_8", 0) != 0)
            continue;
        if (const auto size = read_hex_id(entry.path() / "wMaxPacketSize"); size && *size > 0) {
            port->bulk_in_packet = *size;
            break;
        }
    }
    for (fs::path dir = tty_device.parent_path(); dir.has_relative_path() && dir != sys_dir; dir = dir.parent_path()) {
        const auto vendor = read_hex_id(dir / "idVendor");
        const auto product = read_hex_id(dir / "idProduct");
        if (!vendor || !product)
            continue;
        port->usb_ids_known = true;
        port->vendor_id = *vendor;
        port->product_id = *product;
        port->manufacturer = read_attribute(dir / "manufacturer");
        port->description = read_attribute(dir / "product");
        port->serial = read_attribute(dir / "serial");
        return;
    }
}

} // namespace

std::vector<SerialPortInfo> list_serial_ports(const std::string& dev_dir, const std::string& sys_dir)
{
    std::vector<SerialPortInfo> ports;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dev_dir, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ttyUSB"))
            continue;
        struct stat status {};
        // stat() follows a link: what counts is the device it ends at.
        if (::stat(entry.path().c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
            continue;
        SerialPortInfo port;
        port.path = entry.path().string();
        port.address = tty_address(port.path);
        describe_from_sysfs(&port, name, sys_dir);
        port.may_open = ::access(port.path.c_str(), R_OK | W_OK) == 0;
        if (!port.may_open)
            port.problem = {QT_TRANSLATE_NOOP("Zorvi", "no permission: add yourself to the dialout group (then "
                                                       "log in again) or install the udev rule"),
                            {}};
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), by_number);
    return ports;
}

SerialPortInfo describe_serial_port(const std::string& path, const std::string& sys_dir)
{
    SerialPortInfo port;
    port.path = path;
    port.address = tty_address(path);
    // Follows links (udev's /dev/serial/by-id/..., say) as far as the tty's own name.
    fs::path device = path;
    std::error_code error;
    for (int hops = 0; hops < 8 && device.filename().string().rfind("tty", 0) != 0 && fs::is_symlink(device, error);
         ++hops) {
        const fs::path target = fs::read_symlink(device, error);
        if (error)
            break;
        device = target.is_absolute() ? target : device.parent_path() / target;
    }
    describe_from_sysfs(&port, device.filename().string(), sys_dir);
    return port;
}

} // namespace zorvi
