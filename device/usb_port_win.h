#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/abstract_port.h"
#include "device/device_backend.h"
#include "device/ft_device.h"

namespace zorvi {

class Clock;

// The device port over a USB-serial bridge. The bridge comes from a device address (see
// device_address.h): the default constructor takes $ZORVI_DEVICE, else "ftdi".
class USBPortWin : public AbstractPort {
    Q_OBJECT
public:
    // Opens the bridge on each open_port(); tests hand in their own.
    using Opener = FtOpener;

    USBPortWin();
    explicit USBPortWin(const std::string& device_address, Clock* clock = nullptr);
    USBPortWin(Opener opener, Clock* clock);
    // Destroying an open port closes its bridge.
    ~USBPortWin() override;

    Result open_port() override;
    void close_port() override;
    Result read_reply(unsigned char* buffer) override;
    Transfer read_data(unsigned char* buffer, int count) override;
    Transfer send_frame(unsigned char* frame) override;
    Transfer waiting_bytes() override;
    Transfer resync(std::chrono::milliseconds quiet) override;
    Transfer read_data_within(unsigned char* buffer, int count, std::chrono::milliseconds limit) override;
    Transfer send_raw(const unsigned char* bytes, int count) override;
    std::string reader_identity() const override;
    bool reader_unplugged() const override { return unplugged_; }
    int long_read_size() const override;
    Clock& clock() const override { return *clock_; }

    bool is_open() const { return handle != nullptr; }

private:
    bool timed_out(std::int64_t start) const;
    // Notes a device that left the bus; returns `status`.
    FtStatus seen(FtStatus status);

    Opener opener_;
    Clock* clock_;
    bool unplugged_ = false;
    std::unique_ptr<FtDevice> handle; // null while closed
};

} // namespace zorvi
