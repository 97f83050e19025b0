#include "device/usb_bulk_receiver.h"

#include <libusb.h>

#include <algorithm>

namespace zorvi {

namespace {

// Transfers waiting at once: sixteen packets are about 10 ms of data at 1,000,000 baud on a
// full-speed chip, far more than a thread that handles events is ever kept from resubmitting.
constexpr int transfers_in_flight = 16;
// Bytes at the start of every packet: the chip's modem and line status.
constexpr int status_bytes = 2;
// How long the event thread waits in libusb at most before it looks whether it should stop.
constexpr long event_wait_us = 100'000;

} // namespace

UsbBulkReceiver::UsbBulkReceiver(libusb_context* context, libusb_device_handle* handle, unsigned char endpoint,
                                 int packet_size)
    : context_(context), handle_(handle), endpoint_(endpoint), packet_size_(std::max(packet_size, 8))
{
}

UsbBulkReceiver::~UsbBulkReceiver() { stop(); }

bool UsbBulkReceiver::start(int* error)
{
    for (int i = 0; i < transfers_in_flight; ++i) {
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (!transfer)
            break;
        buffers_.emplace_back(static_cast<std::size_t>(packet_size_));
        libusb_fill_bulk_transfer(transfer, handle_, endpoint_, buffers_.back().data(), packet_size_,
                                  &UsbBulkReceiver::on_transfer, this, 0);
        transfers_.push_back(transfer);
    }
    for (libusb_transfer* transfer : transfers_) {
        const int submitted = libusb_submit_transfer(transfer);
        if (submitted != 0) {
            if (in_flight_ == 0) {
                if (error)
                    *error = submitted;
                for (libusb_transfer* unused : transfers_)
                    libusb_free_transfer(unused);
                transfers_.clear();
                return false;
            }
            break;
        }
        std::lock_guard lock(mutex_);
        ++in_flight_;
    }
    events_ = std::thread([this] { handle_events(); });
    return true;
}

void UsbBulkReceiver::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (transfers_.empty())
            return;
        stopping_ = true;
    }
    for (libusb_transfer* transfer : transfers_)
        libusb_cancel_transfer(transfer); // those that came back already say so, harmlessly
    if (events_.joinable())
        events_.join();
    for (libusb_transfer* transfer : transfers_)
        libusb_free_transfer(transfer);
    transfers_.clear();
    data_ready_.notify_all();
}

void UsbBulkReceiver::handle_events()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (in_flight_ == 0)
                return;
        }
        timeval wait{0, event_wait_us};
        libusb_handle_events_timeout_completed(context_, &wait, nullptr);
    }
}

void UsbBulkReceiver::on_transfer(libusb_transfer* transfer)
{
    static_cast<UsbBulkReceiver*>(transfer->user_data)->transfer_done(transfer);
}

void UsbBulkReceiver::transfer_done(libusb_transfer* transfer)
{
    std::unique_lock lock(mutex_);
    bool again = !stopping_;
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED: {
        // Every packet starts with two status bytes; the rest is data.
        const std::uint8_t* data = transfer->buffer;
        for (int offset = 0; offset < transfer->actual_length; offset += packet_size_) {
            const int packet = std::min(packet_size_, transfer->actual_length - offset);
            if (packet > status_bytes)
                queue_.insert(queue_.end(), data + offset + status_bytes, data + offset + packet);
        }
        break;
    }
    case LIBUSB_TRANSFER_TIMED_OUT:
        break;
    case LIBUSB_TRANSFER_CANCELLED:
        again = false;
        break;
    case LIBUSB_TRANSFER_NO_DEVICE:
        gone_ = true;
        again = false;
        break;
    default:
        failed_ = true;
        again = false;
        break;
    }
    if (again) {
        const int submitted = libusb_submit_transfer(transfer);
        if (submitted == LIBUSB_ERROR_NO_DEVICE)
            gone_ = true;
        else if (submitted != 0)
            failed_ = true;
        again = submitted == 0;
    }
    if (!again)
        --in_flight_;
    lock.unlock();
    data_ready_.notify_all();
}

std::size_t UsbBulkReceiver::take(std::uint8_t* out, std::size_t max)
{
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(max, queue_.size());
    std::copy_n(queue_.begin(), count, out);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

std::size_t UsbBulkReceiver::queued()
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void UsbBulkReceiver::clear()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
}

void UsbBulkReceiver::wait_for_data(std::chrono::nanoseconds timeout)
{
    std::unique_lock lock(mutex_);
    data_ready_.wait_for(lock, timeout, [this] { return !queue_.empty() || gone_ || failed_ || in_flight_ == 0; });
}

bool UsbBulkReceiver::gone()
{
    std::lock_guard lock(mutex_);
    return gone_;
}

bool UsbBulkReceiver::failed()
{
    std::lock_guard lock(mutex_);
    return failed_ || (in_flight_ == 0 && !stopping_ && !transfers_.empty());
}

} // namespace zorvi
