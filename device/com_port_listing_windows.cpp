#include "device/com_port_listing_windows.h"

#include <windows.h>
// GUID_DEVCLASS_PORTS is defined, not only declared, in this file alone.
#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "device/com_backend_windows.h"
#include "device/system_text_windows.h"

namespace zorvi {

namespace {

// The port names the serial drivers have registered: the values of SERIALCOMM are the names.
std::vector<std::string> registered_port_names()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    for (DWORD index = 0;; ++index) {
        wchar_t value_name[256];
        DWORD value_name_length = 256;
        wchar_t data[256] = {};
        DWORD data_size = sizeof data - sizeof(wchar_t); // room for the end the registry may leave out
        DWORD type = 0;
        const LONG got = RegEnumValueW(key, index, value_name, &value_name_length, nullptr, &type,
                                       reinterpret_cast<BYTE*>(data), &data_size);
        if (got == ERROR_NO_MORE_ITEMS)
            break;
        if (got == ERROR_SUCCESS && type == REG_SZ && data[0] != L'\0')
            names.push_back(utf8_text(data));
    }
    RegCloseKey(key);
    return names;
}

std::wstring device_text(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property)
{
    wchar_t text[512] = {};
    // A multi-string (the hardware ids) comes back as its first string.
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr, reinterpret_cast<BYTE*>(text),
                                           sizeof text - 2 * sizeof(wchar_t), nullptr))
        return {};
    return text;
}

// What Device Manager's Ports class tells of each COM port that has a device there, by name.
std::map<std::string, SerialPortInfo> described_ports()
{
    std::map<std::string, SerialPortInfo> ports;
    const HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return ports;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(set, index, &device); ++index) {
        const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t name[64] = {};
        DWORD size = sizeof name - sizeof(wchar_t);
        DWORD type = 0;
        const bool named =
            RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
            type == REG_SZ;
        RegCloseKey(key);
        if (!named || name[0] == L'\0')
            continue; // a printer port has a PortName too; SERIALCOMM decides what is a COM port
        SerialPortInfo port;
        port.path = utf8_text(name);
        port.description = utf8_text(device_text(set, device, SPDRP_FRIENDLYNAME));
        port.manufacturer = utf8_text(device_text(set, device, SPDRP_MFG));
        port.driver = utf8_text(device_text(set, device, SPDRP_SERVICE));
        if (const auto ids = usb_ids_in_hardware_id(utf8_text(device_text(set, device, SPDRP_HARDWAREID)))) {
            port.usb_ids_known = true;
            port.vendor_id = ids->vendor_id;
            port.product_id = ids->product_id;
        }
        ports.emplace(port.path, std::move(port));
    }
    SetupDiDestroyDeviceInfoList(set);
    return ports;
}

// COM10 after COM9.
bool by_number(const SerialPortInfo& a, const SerialPortInfo& b)
{
    if (a.path.size() != b.path.size())
        return a.path.size() < b.path.size();
    return a.path < b.path;
}

std::optional<std::uint16_t> hex_after(const std::string& text, const std::string& key)
{
    const auto at = text.find(key);
    if (at == std::string::npos || text.size() < at + key.size() + 4)
        return std::nullopt;
    std::uint16_t value = 0;
    const char* first = text.data() + at + key.size();
    const auto [end, ec] = std::from_chars(first, first + 4, value, 16);
    if (ec != std::errc{} || end != first + 4)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<UsbIds> usb_ids_in_hardware_id(const std::string& hardware_id)
{
    std::string upper = hardware_id;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto vendor = hex_after(upper, "VID_");
    const auto product = hex_after(upper, "PID_");
    if (!vendor || !product)
        return std::nullopt;
    return UsbIds{*vendor, *product};
}

std::vector<SerialPortInfo> list_com_ports()
{
    std::map<std::string, SerialPortInfo> described = described_ports();
    std::vector<SerialPortInfo> ports;
    for (const std::string& name : registered_port_names()) {
        const auto found = described.find(name);
        SerialPortInfo port = found != described.end() ? found->second : SerialPortInfo{};
        port.path = name;
        port.address = com_address(name);
        // Only an open tells whether another program holds the port.
        port.problem = com_port_problem(name);
        port.may_open = port.problem.empty();
        ports.push_back(std::move(port));
    }
    std::sort(ports.begin(), ports.end(), by_number);
    return ports;
}

} // namespace zorvi
