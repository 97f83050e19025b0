#include "device/d2xx_library_windows.h"

#include <algorithm>
#include <map>
#include <memory>

namespace zorvi {

namespace d2xx {

const char* status_name(Status status)
{
    static constexpr const char* names[] = {
        "FT_OK",
        "FT_INVALID_HANDLE",
        "FT_DEVICE_NOT_FOUND",
        "FT_DEVICE_NOT_OPENED",
        "FT_IO_ERROR",
        "FT_INSUFFICIENT_RESOURCES",
        "FT_INVALID_PARAMETER",
        "FT_INVALID_BAUD_RATE",
        "FT_DEVICE_NOT_OPENED_FOR_ERASE",
        "FT_DEVICE_NOT_OPENED_FOR_WRITE",
        "FT_FAILED_TO_WRITE_DEVICE",
        "FT_EEPROM_READ_FAILED",
        "FT_EEPROM_WRITE_FAILED",
        "FT_EEPROM_ERASE_FAILED",
        "FT_EEPROM_NOT_PRESENT",
        "FT_EEPROM_NOT_PROGRAMMED",
        "FT_INVALID_ARGS",
        "FT_NOT_SUPPORTED",
        "FT_OTHER_ERROR",
        "FT_DEVICE_LIST_NOT_READY",
    };
    return status < std::size(names) ? names[status] : "an unknown status";
}

} // namespace d2xx

namespace {

// Windows's own words for why a DLL did not load.
QString windows_error_text(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words = length > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed()
                               : QStringLiteral("Windows error %1").arg(error);
    if (text)
        LocalFree(text);
    return words;
}

Result cannot_load(const QString& detail)
{
    return failed(Outcome::device_open_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "FTDI's D2XX library (ftd2xx.dll) could not be loaded (%1): install "
                                              "FTDI's driver for the reader, or use its COM port instead "
                                              "(com:COMn, e.g. com:COM3)."),
                   {detail}});
}

template <typename Function>
bool find(HMODULE module, const char* name, Function& function, QString& missing)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!function && missing.isEmpty())
        missing = QString::fromLatin1(name);
    return function != nullptr;
}

} // namespace

Expected<const D2xxLibrary*> load_d2xx_library(const std::wstring& file)
{
    // Loaded libraries by name: each stays loaded for the process's life, as handles opened
    // through it may outlive any one caller.
    static std::mutex mutex;
    static std::map<std::wstring, std::unique_ptr<D2xxLibrary>> loaded;
    std::lock_guard lock(mutex);
    if (const auto known = loaded.find(file); known != loaded.end())
        return static_cast<const D2xxLibrary*>(known->second.get());

    const HMODULE module = LoadLibraryW(file.c_str());
    if (!module)
        return cannot_load(QString::fromStdWString(file) + QStringLiteral(": ") + windows_error_text(GetLastError()));
    auto library = std::make_unique<D2xxLibrary>();
    QString missing;
    find(module, "FT_CreateDeviceInfoList", library->create_device_info_list, missing);
    find(module, "FT_GetDeviceInfoList", library->get_device_info_list, missing);
    find(module, "FT_Open", library->open, missing);
    find(module, "FT_OpenEx", library->open_ex, missing);
    find(module, "FT_Close", library->close, missing);
    find(module, "FT_GetDeviceInfo", library->get_device_info, missing);
    find(module, "FT_ResetDevice", library->reset_device, missing);
    find(module, "FT_SetBaudRate", library->set_baud_rate, missing);
    find(module, "FT_SetDataCharacteristics", library->set_data_characteristics, missing);
    find(module, "FT_SetFlowControl", library->set_flow_control, missing);
    find(module, "FT_SetLatencyTimer", library->set_latency_timer, missing);
    find(module, "FT_SetUSBParameters", library->set_usb_parameters, missing);
    find(module, "FT_SetTimeouts", library->set_timeouts, missing);
    find(module, "FT_Read", library->read, missing);
    find(module, "FT_Write", library->write, missing);
    find(module, "FT_GetQueueStatus", library->get_queue_status, missing);
    find(module, "FT_Purge", library->purge, missing);
    find(module, "FT_SetEventNotification", library->set_event_notification, missing);
    if (!missing.isEmpty()) {
        FreeLibrary(module);
        return cannot_load(QString::fromStdWString(file) + QStringLiteral(" has no ") + missing);
    }
    const D2xxLibrary* found = library.get();
    loaded.emplace(file, std::move(library));
    return found;
}

Expected<const D2xxLibrary*> d2xx_library()
{
    return load_d2xx_library(d2xx_library_file);
}

Expected<std::vector<d2xx::DeviceListInfoNode>> list_d2xx_devices(const D2xxLibrary& ft)
{
    DWORD count = 0;
    d2xx::Status status = ft.create_device_info_list(&count);
    std::vector<d2xx::DeviceListInfoNode> nodes(count);
    if (status == d2xx::ok && count > 0) {
        status = ft.get_device_info_list(nodes.data(), &count);
        // Fewer when one left between the two calls.
        nodes.resize(std::min<std::size_t>(count, nodes.size()));
    }
    if (status != d2xx::ok)
        return failed(Outcome::device_open_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "Could not look for FTDI devices (D2XX: %1)"),
                       {d2xx_detail(status)}});
    return nodes;
}

QString d2xx_detail(d2xx::Status status)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(d2xx::status_name(status))).arg(status);
}

} // namespace zorvi
