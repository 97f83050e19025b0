#pragma once

#include <chrono>
#include <string>

#include <QObject>

#include "device/clock.h"
#include "device/result.h"

namespace zorvi {

// The road to the cartridge reader. Every outcome travels as a return value; nothing throws and
// nothing is emitted. Used by one thread at a time; every call blocks its caller.
//
// Who opens the port closes it: the front end that starts an operation (the window's start-up
// check, Cart Info, Read ROM; `zorvi-dump info` and `read`) opens the port, hands it open to the
// operation, and closes it once the operation has ended, on every path. The operations of the
// core (read_device_info, detect_card, run_cart_info, run_dump_session) take an open port and
// leave it open; none of them opens or closes it.
// What a transfer on the port moved, and how it ended.
struct Transfer {
    int count = 0; // bytes moved, waiting or dropped
    Result result; // success, or how the link fell short; the caller words it for the user

    bool ok() const { return result.ok(); }
};

class AbstractPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A failure is Outcome::device_open_error with the reason for the user (not plugged in, no
    // permission, busy, settings refused).
    virtual Result open_port() = 0;
    // Closed afterwards in every case; closing a closed port does nothing.
    virtual void close_port() = 0;
    // Waits for a whole 72-byte reply frame into `buffer`. Outcome::failure when the reader sent
    // a status byte instead (the reason names it), Outcome::timeout when nothing, or not the
    // whole frame, came in time.
    virtual Result read_reply(unsigned char* buffer) = 0;
    // Waits for `count` bytes: Outcome::timeout when fewer came in time, Outcome::failure when the
    // port is closed or the link failed; the count says how many arrived either way.
    virtual Transfer read_data(unsigned char* buffer, int count) = 0;
    // Sends 72 bytes, sealed in place: Outcome::send_error unless all went out.
    virtual Transfer send_frame(unsigned char* frame) = 0;

    // Keeping the stream in step: every answer has a known length, so a byte still waiting once
    // an answer has been read means the stream slipped (a stray, doubled or late byte).
    // Bytes that have arrived and wait to be read, without waiting for more; Outcome::failure
    // when the port cannot tell (closed, or the link failed).
    virtual Transfer waiting_bytes() = 0;
    // Drops what is in flight both ways and waits until the reader has been quiet for `quiet`,
    // so that the next answer starts in step. The count is how many bytes it dropped (0: the line
    // was quiet, nothing came after the last answer); Outcome::failure when the line would not go
    // quiet.
    virtual Transfer resync(std::chrono::milliseconds quiet) = 0;
    // Nothing is waiting after an answer, as far as the port can tell.
    bool in_step()
    {
        const Transfer waiting = waiting_bytes();
        return waiting.ok() && waiting.count == 0;
    }

    // `read_data` with its own time limit in place of the port's: for an answer that may not come
    // at all, which must not hold the caller up for the port's full time-out.
    virtual Transfer read_data_within(unsigned char* buffer, int count, std::chrono::milliseconds limit)
    {
        (void)limit;
        return read_data(buffer, count);
    }
    // Sends bytes as they are, outside any frame; Outcome::send_error where the port cannot.
    virtual Transfer send_raw(const unsigned char* bytes, int count)
    {
        (void)bytes;
        (void)count;
        return {0, failed(Outcome::send_error)};
    }
    // What tells this reader from others for as long as it exists (a bridge's serial number);
    // empty where nothing does, and then nothing is remembered about it.
    virtual std::string reader_identity() const { return {}; }

    // The reader left the bus while the port was open: nothing more will come until it is
    // plugged in and the port opened again.
    virtual bool reader_unplugged() const { return false; }

    // The length of a long read (a block of the image, a long look at the card) that the link
    // carries fastest: the largest whole number of the bridge's USB packets up to 1024 bytes, so
    // that the end of an answer never waits for the bridge's latency timer.
    virtual int long_read_size() const { return max_long_read; }
    static constexpr int max_long_read = 1024;

    // The clock the port's waits run on, so that whoever counts the link's time counts the same.
    virtual Clock& clock() const { return system_clock(); }
};

} // namespace zorvi
