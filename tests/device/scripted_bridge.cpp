#include "scripted_bridge.h"

#include <algorithm>
#include <memory>

namespace zorvi::test {

class ScriptedLink final : public Transport {
public:
    explicit ScriptedLink(ScriptedBridge& bridge) : bridge_(bridge) { ++bridge_.opens; }
    ~ScriptedLink() override { ++bridge_.closes; }

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        for (;;) {
            bridge_.take_arrivals();
            if (bridge_.gone() || static_cast<int>(bridge_.arrived_.size()) >= count || bridge_.clock.now() >= deadline)
                break;
            // Sleep to the next delivery, the unplug or the deadline, whichever comes first.
            auto wake = deadline;
            if (!bridge_.pending_.empty())
                wake = std::min(wake, Clock::TimePoint{} + bridge_.pending_.front().at);
            if (bridge_.unplug_at)
                wake = std::min(wake, Clock::TimePoint{} + *bridge_.unplug_at);
            bridge_.clock.sleep_until(wake);
        }
        const int n = std::min(count, static_cast<int>(bridge_.arrived_.size()));
        std::copy_n(bridge_.arrived_.begin(), n, buffer);
        bridge_.arrived_.erase(bridge_.arrived_.begin(), bridge_.arrived_.begin() + n);
        if (n == count)
            return {n, success()};
        return {n, failed(bridge_.gone() ? Outcome::failure : Outcome::timeout)};
    }
    Transfer write(const unsigned char* bytes, int count) override
    {
        if (bridge_.gone())
            return {0, failed(Outcome::send_error)};
        const int n = std::min(count, bridge_.write_limit.value_or(count));
        bridge_.written.insert(bridge_.written.end(), bytes, bytes + n);
        return {n, n == count ? success() : failed(Outcome::send_error)};
    }
    Transfer waiting() override
    {
        bridge_.take_arrivals();
        if (bridge_.gone() && bridge_.arrived_.empty())
            return {0, failed(Outcome::failure)};
        return {static_cast<int>(bridge_.arrived_.size()), success()};
    }
    Result purge() override
    {
        ++bridge_.purges;
        if (bridge_.gone())
            return failed(Outcome::failure);
        bridge_.take_arrivals();
        bridge_.arrived_.clear();
        return success();
    }
    bool unplugged() const override { return bridge_.gone(); }

private:
    ScriptedBridge& bridge_;
};

void ScriptedBridge::deliver(std::vector<std::uint8_t> bytes, Clock::Duration after)
{
    pending_.push_back({after, std::move(bytes)});
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

std::vector<std::uint8_t> ScriptedBridge::queued()
{
    take_arrivals();
    return {arrived_.begin(), arrived_.end()};
}

TransportOpener ScriptedBridge::opener()
{
    return [this]() -> Expected<std::unique_ptr<Transport>> {
        if (!device_present)
            return failed(Outcome::device_open_error, {"No scripted bridge is plugged in.", {}});
        return std::unique_ptr<Transport>(std::make_unique<ScriptedLink>(*this));
    };
}

void ScriptedBridge::take_arrivals()
{
    const auto now = clock.elapsed();
    while (!pending_.empty() && pending_.front().at <= now) {
        arrived_.insert(arrived_.end(), pending_.front().bytes.begin(), pending_.front().bytes.end());
        pending_.pop_front();
    }
}

} // namespace zorvi::test
