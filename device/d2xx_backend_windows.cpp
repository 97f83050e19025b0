#include "device/d2xx_backend_windows.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "device/clock.h"
#include "device/d2xx_library_windows.h"
#include "device/read_until_deadline.h"

namespace zorvi {

namespace {

using std::chrono::milliseconds;

// Longest single wait for the driver's "bytes arrived" event: the deadline comes from the
// Clock, so a read looks at it again at least this often.
constexpr milliseconds longest_wait{50};
// The driver's USB request size both ways (a multiple of both chips' packets). A request ends on
// the chip's first short packet anyway, so a large one costs an answer no time, and a streaming
// answer fills whole requests.
constexpr ULONG usb_transfer_size = 4096;
// FT_Read and FT_Write give up after these. Reads never ask for more than the driver holds
// (FT_GetQueueStatus first), so the read time-out only bounds a driver that misreports; a
// request frame is 72 bytes and the line has no flow control, so a write that has not gone in
// this long will not go.
constexpr ULONG read_timeout_ms = 100;
constexpr ULONG write_timeout_ms = 5000;

bool is_high_speed(ULONG type)
{
    return type == d2xx::device_2232h || type == d2xx::device_4232h || type == d2xx::device_232h;
}

// D2XX reports a bridge that left the bus through these once it was open.
bool means_gone(d2xx::Status status)
{
    return status == d2xx::io_error || status == d2xx::device_not_found || status == d2xx::invalid_handle ||
           status == d2xx::device_not_opened;
}

class D2xxTransport final : public Transport {
public:
    D2xxTransport(const D2xxLibrary& ft, d2xx::Handle handle, HANDLE arrived, Clock& clock)
        : ft_(ft), handle_(handle), arrived_(arrived), clock_(clock)
    {
    }
    ~D2xxTransport() override
    {
        ft_.close(handle_);
        if (arrived_)
            CloseHandle(arrived_);
    }
    D2xxTransport(const D2xxTransport&) = delete;
    D2xxTransport& operator=(const D2xxTransport&) = delete;

    void set_chip(ULONG type, std::string serial)
    {
        high_speed_ = is_high_speed(type);
        serial_ = std::move(serial);
    }

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        return read_until_deadline(
            clock_, deadline, buffer, count,
            [this](unsigned char* out, int wanted) {
                ReadStep step;
                DWORD held = 0;
                if (!call(ft_.get_queue_status(handle_, &held))) {
                    step.failed = true;
                    return step;
                }
                const DWORD ask = std::min<DWORD>(held, static_cast<DWORD>(wanted));
                if (ask == 0)
                    return step;
                DWORD got = 0;
                step.failed = !call(ft_.read(handle_, out, ask, &got));
                step.taken = static_cast<int>(got);
                return step;
            },
            [this](Clock::TimePoint until, int) {
                // The event is set by the driver when bytes arrive, also between the last look
                // at the queue and this wait, so nothing that came meanwhile is slept through.
                const auto left = std::chrono::ceil<milliseconds>(until - clock_.now());
                WaitForSingleObject(arrived_,
                                    static_cast<DWORD>(std::clamp(left, milliseconds{0}, longest_wait).count()));
                return !gone_;
            });
    }

    Transfer write(const unsigned char* bytes, int count) override
    {
        if (count <= 0)
            return {0, success()};
        DWORD written = 0;
        // FT_Write takes a non-const buffer; it does not write to it.
        if (!call(ft_.write(handle_, const_cast<unsigned char*>(bytes), static_cast<DWORD>(count), &written)))
            return {static_cast<int>(written), failed(gone_ ? Outcome::failure : Outcome::send_error)};
        return {static_cast<int>(written),
                static_cast<int>(written) == count ? success() : failed(Outcome::send_error)};
    }

    Transfer waiting() override
    {
        DWORD held = 0;
        if (!call(ft_.get_queue_status(handle_, &held)))
            return {0, failed(Outcome::failure)};
        return {static_cast<int>(held), success()};
    }

    Result purge() override
    {
        const bool purged = call(ft_.purge(handle_, d2xx::purge_rx | d2xx::purge_tx));
        // A byte that set the event before the purge must not wake the next read for nothing.
        ResetEvent(arrived_);
        return purged ? success() : failed(Outcome::failure);
    }

    bool unplugged() const override { return gone_; }
    int packet_payload() const override { return high_speed_ ? 510 : 62; }
    std::string serial_number() const override { return serial_; }

private:
    // True for FT_OK; notes a bridge that has gone, after which every call fails.
    bool call(d2xx::Status status)
    {
        if (gone_)
            return false;
        if (status == d2xx::ok)
            return true;
        if (means_gone(status))
            gone_ = true;
        return false;
    }

    const D2xxLibrary& ft_;
    d2xx::Handle handle_;
    HANDLE arrived_;
    Clock& clock_;
    bool high_speed_ = false;
    std::string serial_;
    std::atomic<bool> gone_ = false;
};

Result cannot_open(Message why)
{
    return failed(Outcome::device_open_error, std::move(why));
}

Result open_failure(d2xx::Status status)
{
    switch (status) {
    case d2xx::device_not_opened: return cannot_open(d2xx_busy_words());
    case d2xx::device_not_found:
        return cannot_open(
            {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device went away: is the reader plugged in? (D2XX: %1)"),
             {d2xx_detail(status)}});
    default:
        return cannot_open(
            {QT_TRANSLATE_NOOP("Zorvi", "Could not open the FTDI device (D2XX: %1)"), {d2xx_detail(status)}});
    }
}

std::string text_of(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The position of the wanted bridge among those listed, or why there is none. D2XX leaves the
// serial number of a bridge another program holds empty, so one that is not found may be that.
Expected<int> choose_device(const std::vector<d2xx::DeviceListInfoNode>& nodes, const FtdiSelector& which)
{
    const int found = static_cast<int>(nodes.size());
    if (which.serial.empty()) {
        if (which.index >= found)
            return no_such_ftdi_device(which, found);
        if (nodes[static_cast<std::size_t>(which.index)].Flags & d2xx::flag_opened)
            return cannot_open(d2xx_busy_words());
        return which.index;
    }
    int held = 0;
    for (int i = 0; i < found; ++i) {
        const auto& node = nodes[static_cast<std::size_t>(i)];
        if (text_of(node.SerialNumber, sizeof node.SerialNumber) == which.serial)
            return i;
        if (node.Flags & d2xx::flag_opened)
            ++held;
    }
    if (held > 0)
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "No FTDI device with serial number %1 among the %2 found; %3 "
                                                       "is in use by another program, which hides its serial number. "
                                                       "zorvi-dump list shows the readers."),
                            {QString::fromStdString(which.serial), QString::number(found), QString::number(held)}});
    return no_such_ftdi_device(which, found);
}

// The reader's line, set once on open, in the order FTDI's guide sets up a port; FT_OK or the
// first call's failure.
d2xx::Status set_link_line(const D2xxLibrary& ft, d2xx::Handle handle, HANDLE arrived)
{
    d2xx::Status status = d2xx::ok;
    const auto then = [&status](auto&& call) {
        if (status == d2xx::ok)
            status = call();
    };
    then([&] { return ft.reset_device(handle); });
    then([&] { return ft.set_usb_parameters(handle, usb_transfer_size, usb_transfer_size); });
    then([&] { return ft.set_baud_rate(handle, link_baud_rate); });
    then([&] { return ft.set_data_characteristics(handle, d2xx::bits_8, d2xx::stop_bits_1, d2xx::parity_none); });
    then([&] { return ft.set_flow_control(handle, d2xx::flow_none, 0, 0); });
    then([&] { return ft.set_latency_timer(handle, static_cast<UCHAR>(link_latency.count())); });
    then([&] { return ft.set_timeouts(handle, read_timeout_ms, write_timeout_ms); });
    then([&] { return ft.purge(handle, d2xx::purge_rx | d2xx::purge_tx); });
    then([&] { return ft.set_event_notification(handle, d2xx::event_rxchar, arrived); });
    return status;
}

} // namespace

Message d2xx_busy_words()
{
    return {QT_TRANSLATE_NOOP("Zorvi", "The FTDI device is busy: another program has it open, or its COM port is in "
                                       "use. Close that program and try again."),
            {}};
}

Expected<std::unique_ptr<Transport>> open_d2xx_transport(const FtdiSelector& which, Clock& clock)
{
    const auto library = d2xx_library();
    if (!library)
        return library.result;
    const D2xxLibrary& ft = **library;
    const auto nodes = list_d2xx_devices(ft);
    if (!nodes)
        return nodes.result;
    const auto chosen = choose_device(*nodes, which);
    if (!chosen)
        return chosen.result;
    const auto& node = (*nodes)[static_cast<std::size_t>(*chosen)];
    std::string serial = text_of(node.SerialNumber, sizeof node.SerialNumber);

    d2xx::Handle handle = nullptr;
    // By serial number where there is one: the list may have changed since it was taken.
    const d2xx::Status opened =
        serial.empty() ? ft.open(*chosen, &handle) : ft.open_ex(serial.data(), d2xx::open_by_serial_number, &handle);
    if (opened != d2xx::ok)
        return open_failure(opened);

    // Auto-reset: one wake-up per arrival is all a waiting read needs.
    const HANDLE arrived = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto transport = std::make_unique<D2xxTransport>(ft, handle, arrived, clock); // closes both
    if (!arrived)
        return cannot_open(
            {QT_TRANSLATE_NOOP("Zorvi", "Could not start reading from the FTDI device (Windows error %1)"),
             {QString::number(GetLastError())}});
    if (const d2xx::Status status = set_link_line(ft, handle, arrived); status != d2xx::ok)
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "The reader refused the link settings (D2XX: %1): unplug it "
                                                       "and plug it in again."),
                            {d2xx_detail(status)}});
    ULONG type = d2xx::device_unknown;
    DWORD id = 0;
    char chip_serial[16] = {};
    char description[64] = {};
    if (ft.get_device_info(handle, &type, &id, chip_serial, description, nullptr) == d2xx::ok && serial.empty())
        serial = text_of(chip_serial, sizeof chip_serial);
    transport->set_chip(type, std::move(serial));
    return std::unique_ptr<Transport>(std::move(transport));
}

DeviceBackend d2xx_backend()
{
    return ftdi_scheme_backend(open_d2xx_transport);
}

} // namespace zorvi
