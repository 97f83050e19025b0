#pragma once

#include <chrono>

#include <QObject>
#include <QString>

namespace zorvi {

// Status results of read_status() and read_reply().
inline constexpr int status_aa = 170;     // 0xAA received
inline constexpr int status_0f = 15;      // 0x0F received
inline constexpr int status_other = 240;  // any other byte where a status byte was awaited
inline constexpr int reply_complete = 85; // a whole 72-byte reply frame arrived
inline constexpr int wait_timed_out = -1;

// The road to the cartridge reader. Every outcome travels as a return value; nothing throws and
// nothing is emitted. Used by one thread at a time; every call blocks its caller.
class AbstractPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool open_port() = 0;
    virtual bool close_port() = 0;
    virtual int read_status() = 0;
    virtual bool write_byte(unsigned char value) = 0;
    virtual int read_reply(unsigned char* buffer) = 0;         // buffer of 72 bytes
    virtual int read_data(unsigned char* buffer, int count) = 0;
    virtual int send_frame(unsigned char* frame) = 0;           // 72 bytes, sealed in place

    // Keeping the stream in step: every answer has a known length, so a byte still waiting once
    // an answer has been read means the stream slipped (a stray, doubled or late byte).
    // Bytes that have arrived and wait to be read, without waiting for more; -1 when the port
    // cannot tell (closed, or the link failed).
    virtual int waiting_bytes() = 0;
    // Drops what is in flight both ways and waits until the reader has been quiet for `quiet`,
    // so that the next answer starts in step. Returns how many bytes it dropped (0: the line was
    // quiet, nothing came after the last answer), or -1 when the line would not go quiet.
    virtual int resync(std::chrono::milliseconds quiet) = 0;

    // Why the last open_port() failed, for a user to act on; empty when it did not fail.
    virtual QString open_error() const { return {}; }

    // The reader left the bus while the port was open: nothing more will come until it is
    // plugged in and the port opened again.
    virtual bool reader_unplugged() const { return false; }

    // The length of a long read (a block of the image, a long look at the card) that the link
    // carries fastest: the largest whole number of the bridge's USB packets up to 1024 bytes, so
    // that the end of an answer never waits for the bridge's latency timer.
    virtual int long_read_size() const { return max_long_read; }
    static constexpr int max_long_read = 1024;

signals:
    void error(int err);
};

} // namespace zorvi
