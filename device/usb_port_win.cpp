#include "device/usb_port_win.h"

#include <algorithm>
#include <utility>

#include "device/clock.h"
#include "device/commands.h"
#include "device/device_address.h"

namespace zorvi {

namespace {

// Seconds of wall-clock time after which a reply wait gives up. With whole-second readings a
// silent device gets between two and three seconds.
constexpr std::int64_t reply_timeout_seconds = 3;

constexpr std::uint8_t link_latency_ms = 2;
constexpr std::uint32_t link_read_timeout_ms = 2000;
constexpr std::uint32_t link_write_timeout_ms = 0;

// A reader that keeps talking for this long is not going to fall quiet.
constexpr std::chrono::milliseconds resync_give_up{2000};

// What a status byte in place of a reply frame means for the user.
Result status_byte_instead_of_reply(unsigned char byte)
{
    return failed(Outcome::failure,
                  {QT_TRANSLATE_NOOP("Zorvi", "The port opened, but the device on it answered with the byte %1 "
                                              "instead of a reader's reply: check that this is the cartridge reader, "
                                              "or unplug it and plug it in again."),
                   {QStringLiteral("0x") + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper()}});
}

Result no_reply()
{
    return failed(Outcome::timeout,
                  {QT_TRANSLATE_NOOP("Zorvi", "The port opened, but no reader answered on it: check that this is the "
                                              "cartridge reader and that it is plugged in, or unplug it and plug it in "
                                              "again."),
                   {}});
}

USBPortWin::Opener opener_for(const std::string& text, Clock& clock)
{
    auto opener = parse_device_address(text, clock);
    if (!opener) {
        // A bad address fails every open with the same reason, so a front end can show it.
        return [why = message_text(opener.result.reason)] {
            return open_failure(ft_status::device_not_found, {QT_TRANSLATE_NOOP("Zorvi", "Bad device address: %1"), {why}});
        };
    }
    return std::move(*opener);
}

Clock& clock_or_system(Clock* clock) { return clock ? *clock : system_clock(); }

} // namespace

USBPortWin::USBPortWin() : USBPortWin(choose_device_address(std::nullopt)) {}

USBPortWin::USBPortWin(const std::string& device_address, Clock* clock)
    : USBPortWin(opener_for(device_address, clock_or_system(clock)), clock)
{
}

USBPortWin::USBPortWin(Opener opener, Clock* clock)
    : opener_(std::move(opener)), clock_(&clock_or_system(clock))
{
}

USBPortWin::~USBPortWin()
{
    USBPortWin::close_port();
}

Result USBPortWin::open_port()
{
    close_port();
    unplugged_ = false;

    FtOpenResult opened = opener_ ? opener_() : FtOpenResult{};
    if (!opened.device || opened.status != ft_status::ok) {
        // A device handed back with a failure status is released with `opened`.
        if (opened.reason.empty())
            return failed(Outcome::device_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The reader could not be opened: check that it is plugged in."),
                           {}});
        return failed(Outcome::device_open_error, opened.reason);
    }
    handle = std::move(opened.device);

    // The first setting the bridge refuses ends the open; the device stays open until the
    // next close_port() or open_port().
    FtStatus status = handle->set_baud_rate(link_baud_rate);
    if (status == ft_status::ok)
        status = handle->set_latency_timer(link_latency_ms);
    if (status == ft_status::ok)
        status = handle->set_data_characteristics(link_word_length, link_stop_bits, link_parity);
    if (status == ft_status::ok)
        status = handle->set_timeouts(link_read_timeout_ms, link_write_timeout_ms);
    if (status != ft_status::ok)
        return failed(Outcome::device_open_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "The reader refused the link settings (status %1): unplug it and "
                                                  "plug it in again."),
                       {QString::number(status)}});

    std::uint32_t rx_queue = 0;
    std::uint32_t tx_queue = 0;
    std::uint32_t events = 0;
    handle->get_status(&rx_queue, &tx_queue, &events);
    if (rx_queue != 0 || tx_queue != 0)
        handle->purge(ft_purge_rx | ft_purge_tx);

    return success();
}

void USBPortWin::close_port()
{
    if (handle) {
        handle->close();
        handle.reset();
    }
}

FtStatus USBPortWin::seen(FtStatus status)
{
    if (status == ft_status::device_not_found)
        unplugged_ = true;
    return status;
}

int USBPortWin::long_read_size() const
{
    const std::uint32_t payload = handle ? handle->packet_payload() : 0;
    if (payload == 0 || payload >= static_cast<std::uint32_t>(max_long_read))
        return max_long_read;
    return static_cast<int>(max_long_read / payload * payload);
}

bool USBPortWin::timed_out(std::int64_t start) const
{
    // A clock set back gives a negative difference, which counts as still waiting.
    return clock_->wall_seconds() - start >= reply_timeout_seconds;
}

Result USBPortWin::read_reply(unsigned char* buffer)
{
    if (!handle)
        return no_reply(); // nothing can ever arrive on a closed port

    // Phase 1: the first byte tells a reply frame (0x55) from a status byte.
    std::int64_t start = clock_->wall_seconds();
    std::uint32_t waiting = 0;
    std::uint32_t received = 0;
    seen(handle->get_queue_status(&waiting));
    for (;;) {
        if (waiting > 0) {
            received = 0;
            seen(handle->read(buffer, 1, &received));
        }
        waiting = 0;
        seen(handle->get_queue_status(&waiting));
        if (timed_out(start)) {
            if (received == 0)
                return no_reply();
            break;
        }
        if (received > 0)
            break;
    }
    if (buffer[0] != frame_marker)
        return status_byte_instead_of_reply(buffer[0]);

    // Phase 2: the other 71 bytes. The time-out runs from the last read that brought bytes, so a
    // frame arriving in pieces completes as long as no single gap reaches it.
    start = clock_->wall_seconds();
    std::uint32_t remaining = frame_size - 1;
    waiting = 0;
    seen(handle->get_queue_status(&waiting));
    for (;;) {
        if (waiting > 0) {
            const std::uint32_t wanted = std::min(waiting, remaining);
            received = 0;
            seen(handle->read(buffer + (frame_size - remaining), wanted, &received));
            remaining -= std::min(received, wanted);
            start = clock_->wall_seconds();
        }
        waiting = 0;
        seen(handle->get_queue_status(&waiting));
        if (timed_out(start) || remaining == 0)
            break;
    }
    return remaining == 0 ? success() : no_reply();
}

Transfer USBPortWin::read_data(unsigned char* buffer, int count)
{
    if (!handle)
        return {0, failed(Outcome::failure)};
    if (count <= 0)
        return {};
    std::uint32_t received = 0;
    const FtStatus status = seen(handle->read(buffer, static_cast<std::uint32_t>(count), &received));
    const int got = static_cast<int>(std::min<std::uint32_t>(received, static_cast<std::uint32_t>(count)));
    if (got == count)
        return {got, success()};
    return {got, failed(status == ft_status::ok ? Outcome::timeout : Outcome::failure)};
}

Transfer USBPortWin::read_data_within(unsigned char* buffer, int count, std::chrono::milliseconds limit)
{
    if (!handle)
        return {0, failed(Outcome::failure)};
    const auto within = static_cast<std::uint32_t>(std::clamp<long long>(limit.count(), 1, link_read_timeout_ms));
    handle->set_timeouts(within, link_write_timeout_ms);
    const Transfer read = read_data(buffer, count);
    if (handle)
        handle->set_timeouts(link_read_timeout_ms, link_write_timeout_ms);
    return read;
}

Transfer USBPortWin::send_raw(const unsigned char* bytes, int count)
{
    if (!handle)
        return {0, failed(Outcome::send_error)};
    std::uint32_t written = 0;
    seen(handle->write(bytes, static_cast<std::uint32_t>(std::max(count, 0)), &written));
    const int sent = static_cast<int>(std::min<std::uint32_t>(written, static_cast<std::uint32_t>(std::max(count, 0))));
    return {sent, sent == count ? success() : failed(Outcome::send_error)};
}

std::string USBPortWin::reader_identity() const
{
    const std::string serial = handle ? handle->serial_number() : std::string();
    return serial.empty() ? std::string() : "ftdi serial " + serial;
}

Transfer USBPortWin::waiting_bytes()
{
    if (!handle)
        return {0, failed(Outcome::failure)};
    // get_status looks at the queue without the short wait that get_queue_status may make
    // while a reply wait polls it.
    std::uint32_t rx_queue = 0;
    std::uint32_t tx_queue = 0;
    std::uint32_t events = 0;
    if (seen(handle->get_status(&rx_queue, &tx_queue, &events)) != ft_status::ok)
        return {0, failed(Outcome::failure)};
    return {static_cast<int>(rx_queue), success()};
}

Transfer USBPortWin::resync(std::chrono::milliseconds quiet)
{
    if (!handle)
        return {0, failed(Outcome::failure)};
    const Clock::TimePoint give_up = clock_->now() + resync_give_up;
    Transfer dropped;
    for (;;) {
        const Transfer waiting = waiting_bytes();
        if (!waiting.ok() ||
            (waiting.count > 0 && seen(handle->purge(ft_purge_rx | ft_purge_tx)) != ft_status::ok))
            return {dropped.count, failed(Outcome::failure)};
        dropped.count += waiting.count;
        // A byte may still be on its way: the line counts as quiet only after a pause that
        // brought nothing new.
        clock_->sleep_until(clock_->now() + quiet);
        const Transfer after = waiting_bytes();
        if (after.ok() && after.count == 0)
            return dropped;
        if (!after.ok() || clock_->now() >= give_up)
            return {dropped.count, failed(Outcome::failure)};
    }
}

Transfer USBPortWin::send_frame(unsigned char* frame)
{
    seal_frame(frame);
    if (!handle)
        return {0, failed(Outcome::send_error)};
    std::uint32_t written = 0;
    seen(handle->write(frame, frame_size, &written));
    const int sent = static_cast<int>(std::min<std::uint32_t>(written, frame_size));
    return {sent, sent == frame_size ? success() : failed(Outcome::send_error)};
}

} // namespace zorvi
