#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include <QObject>

#include "device/clock.h"
#include "device/result.h"
#include "device/transport.h"

namespace zorvi {

// The road to the cartridge reader: frames and their answers over one transport (transport.h),
// which a device address chooses (device_address.h): the default constructor takes $ZORVI_DEVICE,
// else "ftdi". Every outcome travels as a return value; nothing throws and nothing is emitted.
// Used by one thread at a time; every call blocks its caller.
//
// Who opens the port closes it: the front end that starts an operation (the window's start-up
// check, Cart Info, Read ROM; `zorvi-dump info` and `read`) opens the port, hands it open to the
// operation, and closes it once the operation has ended, on every path. The operations of the
// core (read_device_info, detect_card, run_cart_info, run_dump_session) take an open port and
// leave it open; none of them opens or closes it.
class USBPortWin : public QObject {
    Q_OBJECT
public:
    USBPortWin();
    explicit USBPortWin(const std::string& device_address, Clock* clock = nullptr);
    // Tests and benchmarks hand in a transport of their own.
    USBPortWin(TransportOpener opener, Clock* clock);
    // Destroying an open port closes its transport.
    ~USBPortWin() override;

    // A failure is Outcome::device_open_error with the reason for the user (not plugged in, no
    // permission, busy, settings refused).
    Result open_port();
    // Closed afterwards in every case; closing a closed port does nothing.
    void close_port();
    bool is_open() const { return transport_ != nullptr; }

    // Waits for a whole 72-byte reply frame into `buffer`. Outcome::failure when the reader sent
    // a status byte instead (the reason names it), Outcome::timeout when nothing, or not the
    // whole frame, came in time: the wait ends after reply_silence without a byte.
    Result read_reply(unsigned char* buffer);
    static constexpr std::chrono::seconds reply_silence{3};
    // Waits up to read_timeout for `count` bytes: Outcome::timeout when fewer came in time,
    // Outcome::failure when the port is closed or the link failed; the count says how many
    // arrived either way.
    Transfer read_data(unsigned char* buffer, int count);
    static constexpr std::chrono::milliseconds read_timeout{2000};
    // `read_data` with its own time limit (at most read_timeout): for an answer that may not come
    // at all, which must not hold the caller up for the port's full time-out.
    Transfer read_data_within(unsigned char* buffer, int count, std::chrono::milliseconds limit);
    // Sends 72 bytes, sealed in place: Outcome::send_error unless all went out.
    Transfer send_frame(unsigned char* frame);
    // Sends bytes as they are, outside any frame.
    Transfer send_raw(const unsigned char* bytes, int count);

    // Keeping the stream in step: every answer has a known length, so a byte still waiting once
    // an answer has been read means the stream slipped (a stray, doubled or late byte).
    // Bytes that have arrived and wait to be read, without waiting for more; Outcome::failure
    // when the port cannot tell (closed, or the link failed).
    Transfer waiting_bytes();
    // Nothing is waiting after an answer, as far as the port can tell.
    bool in_step();
    // Drops what is in flight both ways and waits until the reader has been quiet for `quiet`,
    // so that the next answer starts in step. The count is how many bytes it dropped (0: the line
    // was quiet, nothing came after the last answer); Outcome::failure when the line would not go
    // quiet.
    Transfer resync(std::chrono::milliseconds quiet);

    // What tells this reader from others for as long as it exists (a bridge's serial number);
    // empty where nothing does, and then nothing is remembered about it.
    std::string reader_identity() const;
    // The reader left the bus while the port was open: nothing more will come until it is
    // plugged in and the port opened again.
    bool reader_unplugged() const { return unplugged_; }

    // The length of a long read (a block of the image, a long look at the card) that the link
    // carries fastest: the largest whole number of the bridge's USB packets up to 1024 bytes, so
    // that the end of an answer never waits for the bridge's latency timer.
    int long_read_size() const;
    static constexpr int max_long_read = 1024;

    // The clock the port's waits run on, so that whoever counts the link's time counts the same.
    Clock& clock() const { return *clock_; }

    // The user's cancel, looked at by every wait of the port in slices of cancel_slice, so that a
    // cancel is taken within half a second even while the reader is silent or a retry waits for
    // the line to fall quiet. A wait that sees it ends with Outcome::canceled. Whoever sets it
    // clears it (nullptr) before the flag goes away.
    void watch_cancel(const std::atomic_bool* cancel) { cancel_ = cancel; }
    bool canceled() const { return cancel_ && cancel_->load(); }
    static constexpr std::chrono::milliseconds cancel_slice{100};

private:
    // Notes a reader that left the bus; returns `transfer`.
    Transfer seen(Transfer transfer);
    // The transport's read up to `deadline`, in slices that look at the cancel flag.
    Transfer read_watched(unsigned char* buffer, int count, Clock::TimePoint deadline);

    TransportOpener opener_;
    Clock* clock_;
    bool unplugged_ = false;
    const std::atomic_bool* cancel_ = nullptr;
    std::unique_ptr<Transport> transport_; // null while closed
};

} // namespace zorvi
