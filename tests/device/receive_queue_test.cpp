#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "device/clock.h"
#include "device/receive_queue.h"

namespace zorvi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// A clock that moves only when someone waits on it, and hands the queue what the bridge sends at
// set moments as it passes them; a wait for the queue wakes when the next of them comes.
class ArrivalClock final : public Clock {
public:
    explicit ArrivalClock(ReceiveQueue& queue) : queue_(queue) {}

    void arrive(Clock::Duration at, Bytes bytes) { events_.push_back({at, std::move(bytes)}); }
    void end(Clock::Duration at, ReceiveQueue::End why) { events_.push_back({at, why}); }
    Clock::Duration elapsed() const { return elapsed_; }
    int waits = 0;

    TimePoint now() override
    {
        deliver();
        return TimePoint{} + elapsed_;
    }
    void sleep_until(TimePoint t) override
    {
        elapsed_ = std::max(elapsed_, t - TimePoint{});
        deliver();
    }
    void wait_until(std::condition_variable&, std::unique_lock<std::mutex>& lock, TimePoint t,
                    const std::function<bool()>& ready) override
    {
        ++waits;
        if (ready())
            return;
        lock.unlock();
        if (!events_.empty() && TimePoint{} + events_.front().at < t)
            t = TimePoint{} + events_.front().at;
        sleep_until(t);
        lock.lock();
    }

private:
    struct Event {
        Clock::Duration at;
        std::variant<Bytes, ReceiveQueue::End> what;
    };
    void deliver()
    {
        while (!events_.empty() && events_.front().at <= elapsed_) {
            if (const auto* bytes = std::get_if<Bytes>(&events_.front().what))
                queue_.push(bytes->data(), bytes->size());
            else
                queue_.end(std::get<ReceiveQueue::End>(events_.front().what));
            events_.pop_front();
        }
    }

    ReceiveQueue& queue_;
    Clock::Duration elapsed_{};
    std::deque<Event> events_;
};

class ReceiveQueueTest : public ::testing::Test {
protected:
    ReceiveQueue::Read read(std::size_t count, Clock::Duration timeout = 2s)
    {
        buffer.assign(count, 0);
        return queue.read(clock, clock.now() + timeout, buffer.data(), count);
    }

    ReceiveQueue queue;
    ArrivalClock clock{queue};
    Bytes buffer;
};

TEST_F(ReceiveQueueTest, AShortAnswerIsReturnedOnceTheTimeOutHasPassed)
{
    clock.arrive(0ms, Bytes(600, 0x11));
    clock.arrive(300ms, Bytes(400, 0x22));
    const auto got = read(1024);
    EXPECT_EQ(got.count, 1000u);
    EXPECT_FALSE(got.ended);
    EXPECT_EQ(clock.elapsed(), 2s);
    EXPECT_EQ(buffer[599], 0x11);
    EXPECT_EQ(buffer[999], 0x22);
    // Each wait lasts until something comes, not a look at a time.
    EXPECT_EQ(clock.waits, 2);
}

TEST_F(ReceiveQueueTest, AReadEndsAsSoonAsPiecesMakeUpTheCountAndLeavesTheRest)
{
    clock.arrive(0ms, {1, 2, 3});
    clock.arrive(10ms, {4, 5});
    clock.arrive(25ms, {6, 7, 8, 9}); // one more than wanted
    const auto got = read(8);
    EXPECT_EQ(got.count, 8u);
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(clock.elapsed(), 25ms);
    EXPECT_EQ(queue.size(), 1u);
}

TEST_F(ReceiveQueueTest, ADeadlineThatHasComeTakesWhatIsThereAtOnce)
{
    clock.arrive(0ms, {7});
    clock.arrive(5ms, {8});
    EXPECT_EQ(read(4, 0ms).count, 1u);
    EXPECT_EQ(clock.elapsed(), 0ms);
}

TEST_F(ReceiveQueueTest, AnEndedQueueEndsTheReadWithWhatCameBeforeWithoutWaiting)
{
    for (const auto why : {ReceiveQueue::End::gone, ReceiveQueue::End::broken}) {
        ReceiveQueue ending;
        ArrivalClock arrivals(ending);
        arrivals.arrive(0ms, {1, 2});
        arrivals.arrive(20ms, {3});
        arrivals.end(20ms, why);
        Bytes out(10, 0);
        const auto got = ending.read(arrivals, arrivals.now() + 2s, out.data(), out.size());
        EXPECT_EQ(got.count, 3u) << "the bytes that came with the end are still taken";
        EXPECT_TRUE(got.ended);
        EXPECT_EQ(arrivals.elapsed(), 20ms);
        ending.end(ReceiveQueue::End::broken);
        EXPECT_EQ(ending.ended(), why) << "the first reason sticks";
        // Later reads end at once.
        EXPECT_TRUE(ending.read(arrivals, arrivals.now() + 2s, out.data(), 1).ended);
        EXPECT_EQ(arrivals.elapsed(), 20ms);
    }
}

TEST_F(ReceiveQueueTest, ClearDropsWhatWaitsAndLaterBytesStillCome)
{
    clock.arrive(0ms, Bytes(10, 1));
    clock.now();
    EXPECT_EQ(queue.size(), 10u);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
    clock.arrive(5ms, {2, 3});
    EXPECT_EQ(read(2).count, 2u);
    EXPECT_EQ(buffer, (Bytes{2, 3}));
}

} // namespace
} // namespace zorvi
