// A stand-in for FTDI's ftd2xx.dll with emulated FTDI bridges (emulated_bridge/) and the reader
// model behind them: the D2XX functions the program calls, as FTDI's D2XX Programmer's Guide
// describes them, over the same chip emulation the Linux tests put behind the real libftdi.
//
// What the stand-in plays of FTDI's driver: while a bridge is open, a few bulk IN requests of the
// USB transfer size (FT_SetUSBParameters, 4096 bytes unless set) always wait on the chip, which
// answers them with packets of two status bytes and data as the real chip does (a full packet,
// or what it holds when its latency timer runs out); the driver strips the status bytes and keeps
// the data until FT_Read takes it. FT_GetQueueStatus counts what it keeps, FT_Read waits for its
// count until the read time-out (FT_SetTimeouts; 0 waits for ever), and the event given to
// FT_SetEventNotification is set whenever data arrive. Line settings go to the chip as the
// vendor requests the driver sends, so a wrong baud rate or framing garbles the bytes.
//
// Test-only: it never goes into bin/ or the package. A test finds it by lying beside it (a test
// program built into the stand-in's folder) or by putting its folder first in the DLL search path.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "d2xx_stand_in/stand_in_control.h"
#include "device/d2xx_api_windows.h"
#include "emulated_bridge/device_setups.h"
#include "emulated_bridge/emulated_ftdi_chip.h"

#define STAND_IN extern "C" __declspec(dllexport)

namespace d2xx = zorvi::d2xx;
using zorvi::bridge::ChipKind;
using zorvi::bridge::DeviceSetup;
using zorvi::bridge::EmulatedFtdiChip;
using zorvi::bridge::InRequest;

namespace {

// Bulk IN requests the driver keeps waiting on an open bridge.
constexpr int requests_in_flight = 4;
constexpr ULONG default_transfer_size = 4096;
constexpr int status_bytes = 2;

// FTDI vendor requests (host to device) and the reset request's values, named from the chip's
// side as emulated_ftdi_chip.cpp names them.
constexpr std::uint8_t request_out = 0x40;
constexpr std::uint8_t request_reset = 0x00;
constexpr std::uint8_t request_flow_ctrl = 0x02;
constexpr std::uint8_t request_baud_rate = 0x03;
constexpr std::uint8_t request_data = 0x04;
constexpr std::uint8_t request_set_latency = 0x09;
constexpr std::uint16_t reset_sio = 0;
constexpr std::uint16_t reset_purge_from_host = 1;
constexpr std::uint16_t reset_purge_to_host = 2;

bool is_high_speed(const ChipKind& kind)
{
    return kind.packet_size == 512;
}

// The baud-rate request's value and index for `baud`: a divisor of the chip's 3 MHz clock (12 MHz
// on the high-speed chips, bit 17) in whole steps and eighths, the eighths in FTDI's code
// (application note AN232B-05); emulated_ftdi_chip.cpp decodes it.
std::pair<std::uint16_t, std::uint16_t> baud_request(const ChipKind& kind, ULONG baud)
{
    const bool fast_clock = is_high_speed(kind) && baud >= 1200;
    const double clock = fast_clock ? 12'000'000.0 : 3'000'000.0;
    const long eighths = std::lround(clock * 8 / std::max<ULONG>(baud, 1));
    constexpr std::uint32_t code_of_eighths[8] = {0, 3, 2, 4, 1, 5, 6, 7};
    std::uint32_t encoded = 0;
    if (eighths <= 8)
        encoded = 0; // the clock itself
    else if (eighths <= 12)
        encoded = 1; // two thirds of it, by the chip's rule for a divisor of 1
    else
        encoded = static_cast<std::uint32_t>(std::min<long>(eighths / 8, 0x3FFF)) | code_of_eighths[eighths % 8] << 14;
    if (fast_clock)
        encoded |= 0x20000;
    const auto value = static_cast<std::uint16_t>(encoded & 0xFFFF);
    const auto index = static_cast<std::uint16_t>(is_high_speed(kind) ? (encoded >> 16) << 8 : encoded >> 16);
    return {value, index};
}

ULONG device_type(const ChipKind& kind)
{
    return is_high_speed(kind) ? d2xx::device_232h : d2xx::device_232r;
}

// What the driver keeps for one open bridge.
struct OpenDevice {
    std::shared_ptr<EmulatedFtdiChip> chip;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::uint8_t> received; // data the chip sent, without the status bytes
    std::vector<std::shared_ptr<InRequest>> requests;
    std::vector<std::vector<std::uint8_t>> buffers;
    int in_flight = 0;
    bool closing = false;
    bool gone = false;
    ULONG transfer_size = default_transfer_size;
    ULONG read_timeout_ms = 0; // D2XX's default: FT_Read waits for its count
    HANDLE event = nullptr;
    DWORD event_mask = 0;
};

// The bridges on the bus, made once per process (or by zorvi_d2xx_configure) and kept while the
// process runs, as a reader keeps its state between two opens.
struct Bus {
    std::mutex mutex;
    bool loaded = false;
    std::vector<std::shared_ptr<EmulatedFtdiChip>> chips;
    std::set<OpenDevice*> open;
    std::vector<d2xx::DeviceListInfoNode> list; // as FT_CreateDeviceInfoList last took it
};

Bus& bus()
{
    static Bus* the_bus = new Bus; // never destroyed: chips' threads may outlive static destructors
    return *the_bus;
}

bool configure_locked(Bus& the_bus, const std::string& text)
{
    std::vector<DeviceSetup> setups;
    if (!the_bus.open.empty() || !zorvi::bridge::parse_device_setups(text, &setups, "D2XX stand-in"))
        return false;
    the_bus.chips.clear();
    the_bus.list.clear();
    for (DeviceSetup& setup : setups) {
        auto chip = std::make_shared<EmulatedFtdiChip>(std::move(setup));
        if (!chip->model_error().empty())
            std::fprintf(stderr, "D2XX stand-in: the reader model: %s\n", chip->model_error().c_str());
        the_bus.chips.push_back(std::move(chip));
    }
    the_bus.loaded = true;
    return true;
}

// The bus with its lock held, its bridges made from the environment on first use.
std::unique_lock<std::mutex> locked_bus()
{
    Bus& the_bus = bus();
    std::unique_lock lock(the_bus.mutex);
    if (!the_bus.loaded) {
        const char* text = std::getenv("ZORVI_D2XX_STAND_IN");
        if (!configure_locked(the_bus, text ? text : ""))
            configure_locked(the_bus, "");
    }
    return lock;
}

// The bridges on the bus now (an unplugged one has left it), in D2XX's order.
std::vector<std::shared_ptr<EmulatedFtdiChip>> present_locked(const Bus& the_bus)
{
    std::vector<std::shared_ptr<EmulatedFtdiChip>> present;
    for (const auto& chip : the_bus.chips) {
        if (!chip->unplugged())
            present.push_back(chip);
    }
    return present;
}

OpenDevice* open_of_locked(const Bus& the_bus, const EmulatedFtdiChip* chip)
{
    for (OpenDevice* device : the_bus.open) {
        if (device->chip.get() == chip)
            return device;
    }
    return nullptr;
}

OpenDevice* device_of(d2xx::Handle handle)
{
    auto lock = locked_bus();
    const auto& open = bus().open;
    const auto found = open.find(static_cast<OpenDevice*>(handle));
    return found == open.end() ? nullptr : *found;
}

void copy_text(char* out, std::size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

// A request came back from the chip: its data to the driver's queue, and back to the chip.
void request_done(OpenDevice* device, std::size_t which)
{
    std::unique_lock lock(device->mutex);
    InRequest& request = *device->requests[which];
    const int packet_size = device->chip->setup().kind->packet_size;
    bool data = false;
    if (request.end == InRequest::End::completed) {
        for (int offset = 0; offset < request.actual; offset += packet_size) {
            const int packet = std::min(packet_size, request.actual - offset);
            if (packet > status_bytes) {
                device->received.insert(device->received.end(), request.buffer + offset + status_bytes,
                                        request.buffer + offset + packet);
                data = true;
            }
        }
    } else if (request.end == InRequest::End::no_device) {
        device->gone = true;
    }
    bool again = request.end == InRequest::End::completed && !device->closing && !device->gone;
    if (again) {
        // A new transfer size takes effect on each request as it goes back.
        device->buffers[which].resize(device->transfer_size);
        request.buffer = device->buffers[which].data();
        request.length = static_cast<int>(device->transfer_size);
    }
    if (data && (device->event_mask & d2xx::event_rxchar) && device->event)
        SetEvent(device->event);
    if (!again)
        --device->in_flight;
    device->changed.notify_all();
    lock.unlock();
    if (again && !device->chip->submit(device->requests[which])) {
        lock.lock();
        device->gone = true;
        --device->in_flight;
        device->changed.notify_all();
    }
}

d2xx::Status open_chip_locked(Bus& the_bus, const std::shared_ptr<EmulatedFtdiChip>& chip, d2xx::Handle* handle)
{
    if (chip->setup().busy || open_of_locked(the_bus, chip.get()))
        return d2xx::device_not_opened;
    auto* device = new OpenDevice;
    device->chip = chip;
    for (std::size_t i = 0; i < requests_in_flight; ++i) {
        device->buffers.emplace_back(default_transfer_size);
        auto request = std::make_shared<InRequest>();
        request->buffer = device->buffers.back().data();
        request->length = static_cast<int>(default_transfer_size);
        request->done = [device, i](InRequest&) { request_done(device, i); };
        device->requests.push_back(std::move(request));
    }
    for (const auto& request : device->requests) {
        std::lock_guard lock(device->mutex);
        if (!chip->submit(request)) {
            device->gone = true;
            break;
        }
        ++device->in_flight;
    }
    the_bus.open.insert(device);
    *handle = device;
    return d2xx::ok;
}

// The chip's answer to a vendor request as D2XX's status.
d2xx::Status control(OpenDevice* device, std::uint8_t request, std::uint16_t value, std::uint16_t index)
{
    const int result = device->chip->control(request_out, request, value, index, nullptr, 0);
    if (result == zorvi::bridge::chip_error_no_device) {
        std::lock_guard lock(device->mutex);
        device->gone = true;
    }
    return result < 0 ? d2xx::io_error : d2xx::ok;
}

bool gone(OpenDevice* device)
{
    std::lock_guard lock(device->mutex);
    return device->gone;
}

} // namespace

STAND_IN int zorvi_d2xx_configure(const char* text)
{
    auto lock = locked_bus();
    return configure_locked(bus(), text ? text : "") ? 0 : -1;
}

STAND_IN int zorvi_d2xx_unplug(const char* serial)
{
    auto lock = locked_bus();
    for (const auto& chip : bus().chips) {
        if (chip->setup().serial == serial) {
            chip->unplug();
            return 0;
        }
    }
    return -1;
}

STAND_IN int zorvi_d2xx_line(const char* serial, ZorviD2xxLine* out)
{
    auto lock = locked_bus();
    for (const auto& chip : bus().chips) {
        if (chip->setup().serial != serial)
            continue;
        const EmulatedFtdiChip::Line line = chip->line();
        *out = {line.baud, line.line_property, line.handshake, line.latency_ms, 0};
        if (OpenDevice* device = open_of_locked(bus(), chip.get())) {
            std::lock_guard device_lock(device->mutex);
            out->in_transfer_size = device->transfer_size;
        }
        return 0;
    }
    return -1;
}

STAND_IN d2xx::Status WINAPI FT_CreateDeviceInfoList(DWORD* count)
{
    if (!count)
        return d2xx::invalid_parameter;
    auto lock = locked_bus();
    Bus& the_bus = bus();
    the_bus.list.clear();
    for (const auto& chip : present_locked(the_bus)) {
        const DeviceSetup& setup = chip->setup();
        d2xx::DeviceListInfoNode node{};
        OpenDevice* mine = open_of_locked(the_bus, chip.get());
        node.Flags =
            (is_high_speed(*setup.kind) ? d2xx::flag_high_speed : 0) | (setup.busy || mine ? d2xx::flag_opened : 0);
        node.Type = device_type(*setup.kind);
        node.ID = 0x0403u << 16 | setup.kind->product_id;
        node.LocId = static_cast<DWORD>(setup.bus << 4 | setup.port);
        // The guide: a bridge open in another process shows its flags alone.
        if (!setup.busy) {
            copy_text(node.SerialNumber, sizeof node.SerialNumber, setup.serial);
            copy_text(node.Description, sizeof node.Description, setup.description);
        }
        node.ftHandle = mine;
        the_bus.list.push_back(node);
    }
    *count = static_cast<DWORD>(the_bus.list.size());
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_GetDeviceInfoList(d2xx::DeviceListInfoNode* nodes, DWORD* count)
{
    if (!nodes || !count)
        return d2xx::invalid_parameter;
    auto lock = locked_bus();
    const auto& list = bus().list;
    std::copy(list.begin(), list.end(), nodes);
    *count = static_cast<DWORD>(list.size());
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_Open(int index, d2xx::Handle* handle)
{
    if (!handle)
        return d2xx::invalid_parameter;
    auto lock = locked_bus();
    const auto present = present_locked(bus());
    if (index < 0 || index >= static_cast<int>(present.size()))
        return d2xx::device_not_found;
    return open_chip_locked(bus(), present[static_cast<std::size_t>(index)], handle);
}

STAND_IN d2xx::Status WINAPI FT_OpenEx(void* what, DWORD flags, d2xx::Handle* handle)
{
    if (!handle || !what || flags != d2xx::open_by_serial_number)
        return d2xx::invalid_parameter;
    auto lock = locked_bus();
    const std::string serial(static_cast<const char*>(what));
    for (const auto& chip : present_locked(bus())) {
        if (chip->setup().serial == serial)
            return open_chip_locked(bus(), chip, handle);
    }
    return d2xx::device_not_found;
}

STAND_IN d2xx::Status WINAPI FT_Close(d2xx::Handle handle)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    {
        std::lock_guard lock(device->mutex);
        device->closing = true;
    }
    for (const auto& request : device->requests)
        device->chip->cancel(request); // one that came back already ends through request_done
    {
        std::unique_lock lock(device->mutex);
        device->changed.wait(lock, [device] { return device->in_flight == 0; });
    }
    {
        auto lock = locked_bus();
        bus().open.erase(device);
    }
    delete device;
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_GetDeviceInfo(d2xx::Handle handle, ULONG* type, DWORD* id, char* serial,
                                              char* description, void*)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    const DeviceSetup& setup = device->chip->setup();
    if (type)
        *type = device_type(*setup.kind);
    if (id)
        *id = 0x0403u << 16 | setup.kind->product_id;
    if (serial)
        copy_text(serial, 16, setup.serial);
    if (description)
        copy_text(description, 64, setup.description);
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_ResetDevice(d2xx::Handle handle)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    {
        std::lock_guard lock(device->mutex);
        device->received.clear();
    }
    return control(device, request_reset, reset_sio, 0);
}

STAND_IN d2xx::Status WINAPI FT_SetBaudRate(d2xx::Handle handle, ULONG baud)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    const auto [value, index] = baud_request(*device->chip->setup().kind, baud);
    return control(device, request_baud_rate, value, index);
}

STAND_IN d2xx::Status WINAPI FT_SetDataCharacteristics(d2xx::Handle handle, UCHAR word_length, UCHAR stop_bits,
                                                       UCHAR parity)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    return control(device, request_data, static_cast<std::uint16_t>(word_length | parity << 8 | stop_bits << 11), 0);
}

STAND_IN d2xx::Status WINAPI FT_SetFlowControl(d2xx::Handle handle, USHORT mode, UCHAR xon, UCHAR xoff)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    return control(device, request_flow_ctrl, static_cast<std::uint16_t>(xon | xoff << 8), mode);
}

STAND_IN d2xx::Status WINAPI FT_SetLatencyTimer(d2xx::Handle handle, UCHAR milliseconds)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    // The guide's range: 2 to 255 ms.
    if (milliseconds < 2)
        return d2xx::invalid_parameter;
    return control(device, request_set_latency, milliseconds, 0);
}

STAND_IN d2xx::Status WINAPI FT_SetUSBParameters(d2xx::Handle handle, ULONG in_transfer_size, ULONG)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    // The guide: a multiple of 64 bytes from 64 bytes to 64 KB; what the driver holds is lost.
    if (in_transfer_size < 64 || in_transfer_size > 65536 || in_transfer_size % 64 != 0)
        return d2xx::invalid_parameter;
    std::lock_guard lock(device->mutex);
    device->transfer_size = in_transfer_size;
    device->received.clear();
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_SetTimeouts(d2xx::Handle handle, ULONG read_ms, ULONG)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    std::lock_guard lock(device->mutex);
    device->read_timeout_ms = read_ms;
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_SetEventNotification(d2xx::Handle handle, DWORD mask, void* event)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    std::lock_guard lock(device->mutex);
    device->event_mask = mask;
    device->event = static_cast<HANDLE>(event);
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_GetQueueStatus(d2xx::Handle handle, DWORD* waiting)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    std::lock_guard lock(device->mutex);
    if (device->gone)
        return d2xx::io_error;
    *waiting = static_cast<DWORD>(device->received.size());
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_Read(d2xx::Handle handle, void* buffer, DWORD count, DWORD* got)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    std::unique_lock lock(device->mutex);
    const auto enough = [device, count] { return device->gone || device->received.size() >= count; };
    if (device->read_timeout_ms == 0)
        device->changed.wait(lock, enough);
    else
        device->changed.wait_for(lock, std::chrono::milliseconds(device->read_timeout_ms), enough);
    if (device->gone) {
        *got = 0;
        return d2xx::io_error;
    }
    const std::size_t taken = std::min<std::size_t>(count, device->received.size());
    std::copy_n(device->received.begin(), taken, static_cast<std::uint8_t*>(buffer));
    device->received.erase(device->received.begin(), device->received.begin() + static_cast<std::ptrdiff_t>(taken));
    *got = static_cast<DWORD>(taken);
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_Write(d2xx::Handle handle, void* buffer, DWORD count, DWORD* written)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    *written = 0;
    if (gone(device))
        return d2xx::io_error;
    const int sent = device->chip->write(static_cast<const std::uint8_t*>(buffer), static_cast<int>(count));
    if (sent < 0) {
        std::lock_guard lock(device->mutex);
        device->gone = device->gone || sent == zorvi::bridge::chip_error_no_device;
        return d2xx::io_error;
    }
    *written = static_cast<DWORD>(sent);
    return d2xx::ok;
}

STAND_IN d2xx::Status WINAPI FT_Purge(d2xx::Handle handle, ULONG mask)
{
    OpenDevice* device = device_of(handle);
    if (!device)
        return d2xx::invalid_handle;
    d2xx::Status status = d2xx::ok;
    if (mask & d2xx::purge_rx) {
        status = control(device, request_reset, reset_purge_to_host, 0);
        std::lock_guard lock(device->mutex);
        device->received.clear();
    }
    if ((mask & d2xx::purge_tx) && status == d2xx::ok)
        status = control(device, request_reset, reset_purge_from_host, 0);
    return status;
}
