#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct libusb_context;
struct libusb_device_handle;
struct libusb_transfer;

namespace zorvi {

// Keeps bulk IN transfers of one packet each in flight on an FTDI bridge's data endpoint for as
// long as it runs, as the kernel's own driver for the chip does, and queues the data they bring
// without the two status bytes of each packet. The chip holds only a few milliseconds of data
// (256 bytes on an FT232R at 1,000,000 baud): with transfers always waiting in the host controller
// it is emptied whatever this process is doing, and each packet arrives as soon as it is full
// instead of at the end of a longer transfer. libusb's events are handled on a thread of its own.
class UsbBulkReceiver {
public:
    // `packet_size`: the endpoint's wMaxPacketSize (64 full-speed, 512 high-speed).
    UsbBulkReceiver(libusb_context* context, libusb_device_handle* handle, unsigned char endpoint, int packet_size);
    ~UsbBulkReceiver();
    UsbBulkReceiver(const UsbBulkReceiver&) = delete;
    UsbBulkReceiver& operator=(const UsbBulkReceiver&) = delete;

    // Submits the transfers and starts the event thread; false (with the libusb error in *error)
    // when the first submission fails.
    bool start(int* error);
    // Takes the transfers back and waits until every one has returned; the handle may be closed
    // afterwards.
    void stop();

    // Moves up to `max` queued bytes into `out`, without waiting.
    std::size_t take(std::uint8_t* out, std::size_t max);
    std::size_t queued();
    // Drops what is queued.
    void clear();
    // Waits until bytes are queued, the device has failed, or `timeout` has passed.
    void wait_for_data(std::chrono::nanoseconds timeout);

    // The device left the bus (LIBUSB_ERROR_NO_DEVICE); nothing more will come.
    bool gone();
    // A transfer failed for another reason; nothing more will come.
    bool failed();

private:
    static void on_transfer(libusb_transfer* transfer);
    void transfer_done(libusb_transfer* transfer);
    void handle_events();

    libusb_context* context_;
    libusb_device_handle* handle_;
    unsigned char endpoint_;
    int packet_size_;

    std::mutex mutex_;
    std::condition_variable data_ready_;
    std::deque<std::uint8_t> queue_;
    std::vector<libusb_transfer*> transfers_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    int in_flight_ = 0;
    bool stopping_ = false;
    bool gone_ = false;
    bool failed_ = false;
    std::thread events_;
};

} // namespace zorvi
