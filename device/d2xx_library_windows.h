#pragma once

// FTDI's D2XX library, loaded at run time: a Windows build starts and offers COM ports without it,
// and says what to do when it is missing. Windows only.
#include <mutex>
#include <string>
#include <vector>

#include "device/d2xx_api_windows.h"
#include "device/result.h"

namespace zorvi {

// The functions this program calls, found in one loaded ftd2xx.dll.
struct D2xxLibrary {
    d2xx::CreateDeviceInfoList create_device_info_list = nullptr;
    d2xx::GetDeviceInfoList get_device_info_list = nullptr;
    d2xx::Open open = nullptr;
    d2xx::OpenEx open_ex = nullptr;
    d2xx::Close close = nullptr;
    d2xx::GetDeviceInfo get_device_info = nullptr;
    d2xx::ResetDevice reset_device = nullptr;
    d2xx::SetBaudRate set_baud_rate = nullptr;
    d2xx::SetDataCharacteristics set_data_characteristics = nullptr;
    d2xx::SetFlowControl set_flow_control = nullptr;
    d2xx::SetLatencyTimer set_latency_timer = nullptr;
    d2xx::SetUSBParameters set_usb_parameters = nullptr;
    d2xx::SetTimeouts set_timeouts = nullptr;
    d2xx::Read read = nullptr;
    d2xx::Write write = nullptr;
    d2xx::GetQueueStatus get_queue_status = nullptr;
    d2xx::Purge purge = nullptr;
    d2xx::SetEventNotification set_event_notification = nullptr;
};

// The DLL's name as Windows looks it up (the program's folder, the system folders, PATH).
inline constexpr wchar_t d2xx_library_file[] = L"ftd2xx.dll";

// Loads `file` and finds every function; when the file is missing or lacks one, the words that
// name the COM port as the way to the reader instead. A library once loaded stays loaded.
Expected<const D2xxLibrary*> load_d2xx_library(const std::wstring& file);

// ftd2xx.dll, loaded on first use. A failed load is tried again on the next call, so a driver
// installed while the window is open is found.
Expected<const D2xxLibrary*> d2xx_library();

// The bridges D2XX knows now, in the order "ftdi:N" counts them; Outcome::device_open_error
// with the reason when it cannot tell.
Expected<std::vector<d2xx::DeviceListInfoNode>> list_d2xx_devices(const D2xxLibrary& ft);

// The words for a D2XX call that failed: "FT_IO_ERROR (4)".
QString d2xx_detail(d2xx::Status status);

} // namespace zorvi
