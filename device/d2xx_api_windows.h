#pragma once

// The part of FTDI's D2XX library (ftd2xx.dll) this program calls, declared from FTDI's D2XX
// Programmer's Guide: the types, the status numbers and flags it documents, and the function
// signatures, as pointers GetProcAddress fills. No FTDI header is used. Windows only; the D2XX
// backend and the test's stand-in DLL both build on it.
#include <windows.h>

namespace zorvi::d2xx {

using Handle = void*; // FT_HANDLE
using Status = ULONG; // FT_STATUS

// FT_STATUS values.
enum : Status {
    ok = 0,
    invalid_handle = 1,
    device_not_found = 2,
    device_not_opened = 3,
    io_error = 4,
    insufficient_resources = 5,
    invalid_parameter = 6,
    invalid_baud_rate = 7,
    device_not_opened_for_erase = 8,
    device_not_opened_for_write = 9,
    failed_to_write_device = 10,
    eeprom_read_failed = 11,
    eeprom_write_failed = 12,
    eeprom_erase_failed = 13,
    eeprom_not_present = 14,
    eeprom_not_programmed = 15,
    invalid_args = 16,
    not_supported = 17,
    other_error = 18,
    device_list_not_ready = 19,
};

// FT_OpenEx's flags.
constexpr DWORD open_by_serial_number = 1;
// FT_DEVICE_LIST_INFO_NODE's Flags.
constexpr ULONG flag_opened = 1; // another process has it open: its strings are not filled in
constexpr ULONG flag_high_speed = 2;
// FT_DEVICE: the chip types the guide lists.
constexpr ULONG device_232bm = 0;
constexpr ULONG device_232am = 1;
constexpr ULONG device_100ax = 2;
constexpr ULONG device_unknown = 3;
constexpr ULONG device_2232c = 4;
constexpr ULONG device_232r = 5;
constexpr ULONG device_2232h = 6;
constexpr ULONG device_4232h = 7;
constexpr ULONG device_232h = 8;
constexpr ULONG device_x_series = 9;
// FT_SetDataCharacteristics.
constexpr UCHAR bits_8 = 8;
constexpr UCHAR stop_bits_1 = 0;
constexpr UCHAR parity_none = 0;
// FT_SetFlowControl.
constexpr USHORT flow_none = 0x0000;
// FT_Purge.
constexpr ULONG purge_rx = 1;
constexpr ULONG purge_tx = 2;
// FT_SetEventNotification: the event is set when a character has arrived.
constexpr DWORD event_rxchar = 1;

// FT_DEVICE_LIST_INFO_NODE.
struct DeviceListInfoNode {
    ULONG Flags;
    ULONG Type;
    ULONG ID; // vendor id in the high 16 bits, product id in the low
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    Handle ftHandle;
};

// The functions, by their documented signatures (WINAPI: __stdcall on 32-bit Windows).
using CreateDeviceInfoList = Status(WINAPI*)(DWORD* count);
using GetDeviceInfoList = Status(WINAPI*)(DeviceListInfoNode* nodes, DWORD* count);
using Open = Status(WINAPI*)(int index, Handle* handle);
using OpenEx = Status(WINAPI*)(void* what, DWORD flags, Handle* handle);
using Close = Status(WINAPI*)(Handle handle);
using GetDeviceInfo = Status(WINAPI*)(Handle handle, ULONG* type, DWORD* id, char* serial, char* description,
                                      void* reserved);
using ResetDevice = Status(WINAPI*)(Handle handle);
using SetBaudRate = Status(WINAPI*)(Handle handle, ULONG baud);
using SetDataCharacteristics = Status(WINAPI*)(Handle handle, UCHAR word_length, UCHAR stop_bits, UCHAR parity);
using SetFlowControl = Status(WINAPI*)(Handle handle, USHORT mode, UCHAR xon, UCHAR xoff);
using SetLatencyTimer = Status(WINAPI*)(Handle handle, UCHAR milliseconds);
using SetUSBParameters = Status(WINAPI*)(Handle handle, ULONG in_transfer_size, ULONG out_transfer_size);
using SetTimeouts = Status(WINAPI*)(Handle handle, ULONG read_ms, ULONG write_ms);
using Read = Status(WINAPI*)(Handle handle, void* buffer, DWORD count, DWORD* got);
using Write = Status(WINAPI*)(Handle handle, void* buffer, DWORD count, DWORD* written);
using GetQueueStatus = Status(WINAPI*)(Handle handle, DWORD* waiting);
using Purge = Status(WINAPI*)(Handle handle, ULONG mask);
using SetEventNotification = Status(WINAPI*)(Handle handle, DWORD mask, void* event);

// The status's name as the guide writes it ("FT_IO_ERROR"), for the detail of a message.
const char* status_name(Status status);

} // namespace zorvi::d2xx
