#include "device/receive_queue.h"

#include <algorithm>

namespace zorvi {

void ReceiveQueue::push(const std::uint8_t* data, std::size_t count)
{
    if (count == 0)
        return;
    {
        std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), data, data + count);
    }
    arrived_.notify_all();
}

void ReceiveQueue::end(End why)
{
    {
        std::lock_guard lock(mutex_);
        if (end_ == End::open)
            end_ = why;
    }
    arrived_.notify_all();
}

std::size_t ReceiveQueue::take(std::uint8_t* out, std::size_t max)
{
    std::lock_guard lock(mutex_);
    const std::size_t count = std::min(max, bytes_.size());
    std::copy_n(bytes_.begin(), count, out);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

std::size_t ReceiveQueue::size() const
{
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

void ReceiveQueue::clear()
{
    std::lock_guard lock(mutex_);
    bytes_.clear();
}

ReceiveQueue::End ReceiveQueue::ended() const
{
    std::lock_guard lock(mutex_);
    return end_;
}

void ReceiveQueue::wait(Clock& clock, Clock::TimePoint until)
{
    std::unique_lock lock(mutex_);
    clock.wait_until(arrived_, lock, until, [this] { return !bytes_.empty() || end_ != End::open; });
}

ReceiveQueue::Read ReceiveQueue::read(Clock& clock, Clock::TimePoint deadline, std::uint8_t* out, std::size_t count)
{
    Read read;
    for (;;) {
        // Whether it had ended is asked before the take, so that nothing it held is left behind.
        const bool had_ended = ended() != End::open;
        read.count += take(out + read.count, count - read.count);
        if (read.count >= count)
            return read;
        if (had_ended) {
            read.ended = true;
            return read;
        }
        if (clock.now() >= deadline)
            return read;
        wait(clock, deadline);
    }
}

} // namespace zorvi
