#include "device/usb_port_win.h"

#include <algorithm>
#include <utility>

#include "device/commands.h"
#include "device/device_address.h"

namespace zorvi {

namespace {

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

TransportOpener opener_for(const std::string& text, Clock& clock)
{
    auto opener = parse_device_address(text, clock);
    if (!opener) {
        // A bad address fails every open with the same reason, so a front end can show it.
        return [why = message_text(opener.result.reason)]() -> Expected<std::unique_ptr<Transport>> {
            return failed(Outcome::device_open_error, {QT_TRANSLATE_NOOP("Zorvi", "Bad device address: %1"), {why}});
        };
    }
    return std::move(*opener);
}

Clock& clock_or_system(Clock* clock)
{
    return clock ? *clock : system_clock();
}

} // namespace

USBPortWin::USBPortWin() : USBPortWin(choose_device_address(std::nullopt)) {}

USBPortWin::USBPortWin(const std::string& device_address, Clock* clock)
    : USBPortWin(opener_for(device_address, clock_or_system(clock)), clock)
{
}

USBPortWin::USBPortWin(TransportOpener opener, Clock* clock)
    : opener_(std::move(opener)), clock_(&clock_or_system(clock))
{
}

USBPortWin::~USBPortWin()
{
    close_port();
}

Result USBPortWin::open_port()
{
    close_port();
    unplugged_ = false;

    Expected<std::unique_ptr<Transport>> opened =
        opener_ ? opener_() : Expected<std::unique_ptr<Transport>>(failed(Outcome::device_open_error));
    if (!opened || !*opened) {
        if (opened.result.reason.empty())
            return failed(Outcome::device_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The reader could not be opened: check that it is plugged in."),
                           {}});
        return failed(Outcome::device_open_error, opened.result.reason);
    }
    transport_ = std::move(*opened);

    // What the line held before this program had it belongs to nobody's answer.
    if (transport_->waiting().count != 0)
        transport_->purge();
    return success();
}

void USBPortWin::close_port()
{
    transport_.reset();
}

Transfer USBPortWin::seen(Transfer transfer)
{
    if (transport_ && transport_->unplugged())
        unplugged_ = true;
    return transfer;
}

Transfer USBPortWin::read_watched(unsigned char* buffer, int count, Clock::TimePoint deadline)
{
    int got = 0;
    for (;;) {
        if (canceled())
            return {got, failed(Outcome::canceled)};
        const Clock::TimePoint slice_end = std::min(deadline, clock_->now() + cancel_slice);
        const Transfer step = seen(transport_->read(buffer + got, count - got, slice_end));
        got += step.count;
        if (got >= count || (!step.ok() && step.result.outcome != Outcome::timeout))
            return {got, step.result};
        if (clock_->now() >= deadline)
            return {got, step.result};
    }
}

int USBPortWin::long_read_size() const
{
    const int payload = transport_ ? transport_->packet_payload() : 0;
    if (payload <= 0 || payload >= max_long_read)
        return max_long_read;
    return max_long_read / payload * payload;
}

Result USBPortWin::read_reply(unsigned char* buffer)
{
    if (!transport_)
        return no_reply(); // nothing can ever arrive on a closed port

    // The first byte tells a reply frame (0x55) from a status byte, which is left alone after it.
    if (const Transfer first = read_watched(buffer, 1, clock_->now() + reply_silence); !first.ok())
        return first.result.outcome == Outcome::canceled ? first.result : no_reply();
    if (buffer[0] != frame_marker)
        return status_byte_instead_of_reply(buffer[0]);

    // The other 71 bytes: the wait runs from the last byte that came, so a frame arriving in
    // pieces completes as long as no single gap reaches reply_silence. Nothing past the frame is
    // taken.
    int got = 1;
    while (got < frame_size) {
        if (const Transfer next = read_watched(buffer + got, 1, clock_->now() + reply_silence); !next.ok())
            return next.result.outcome == Outcome::canceled ? next.result : no_reply();
        ++got;
        const int there = std::min(transport_->waiting().count, frame_size - got);
        if (there > 0)
            got += seen(transport_->read(buffer + got, there, clock_->now())).count;
    }
    return success();
}

Transfer USBPortWin::read_data(unsigned char* buffer, int count)
{
    return read_data_within(buffer, count, read_timeout);
}

Transfer USBPortWin::read_data_within(unsigned char* buffer, int count, std::chrono::milliseconds limit)
{
    if (!transport_)
        return {0, failed(Outcome::failure)};
    if (count <= 0)
        return {};
    const auto within = std::clamp(limit, std::chrono::milliseconds{1}, read_timeout);
    return read_watched(buffer, count, clock_->now() + within);
}

Transfer USBPortWin::send_raw(const unsigned char* bytes, int count)
{
    if (!transport_)
        return {0, failed(Outcome::send_error)};
    const Transfer sent = seen(transport_->write(bytes, std::max(count, 0)));
    return {sent.count, sent.count == count ? success() : failed(Outcome::send_error)};
}

Transfer USBPortWin::send_frame(unsigned char* frame)
{
    seal_frame(frame);
    return send_raw(frame, frame_size);
}

std::string USBPortWin::reader_identity() const
{
    const std::string serial = transport_ ? transport_->serial_number() : std::string();
    return serial.empty() ? std::string() : "ftdi serial " + serial;
}

Transfer USBPortWin::waiting_bytes()
{
    if (!transport_)
        return {0, failed(Outcome::failure)};
    return seen(transport_->waiting());
}

bool USBPortWin::in_step()
{
    const Transfer waiting = waiting_bytes();
    return waiting.ok() && waiting.count == 0;
}

Transfer USBPortWin::resync(std::chrono::milliseconds quiet)
{
    if (!transport_)
        return {0, failed(Outcome::failure)};
    const Clock::TimePoint give_up = clock_->now() + resync_give_up;
    Transfer dropped;
    for (;;) {
        const Transfer waiting = waiting_bytes();
        if (!waiting.ok() || (waiting.count > 0 && !seen({0, transport_->purge()}).ok()))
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
        if (canceled())
            return {dropped.count, failed(Outcome::canceled)};
    }
}

} // namespace zorvi
