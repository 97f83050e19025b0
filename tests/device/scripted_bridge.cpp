#include "scripted_bridge.h"

#include <algorithm>

namespace zorvi::test {

class ScriptedFtDevice final : public FtDevice {
public:
    explicit ScriptedFtDevice(ScriptedBridge& bridge) : bridge_(bridge) {}

    FtStatus set_baud_rate(std::uint32_t baud) override { return call("set_baud_rate", std::to_string(baud)); }
    FtStatus set_latency_timer(std::uint8_t ms) override { return call("set_latency_timer", std::to_string(ms)); }
    FtStatus set_data_characteristics(std::uint8_t word, std::uint8_t stop, std::uint8_t parity) override
    {
        return call("set_data_characteristics",
                    std::to_string(word) + " " + std::to_string(stop) + " " + std::to_string(parity));
    }
    FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t write_ms) override
    {
        bridge_.read_timeout_ms = read_ms;
        return call("set_timeouts", std::to_string(read_ms) + " " + std::to_string(write_ms));
    }
    FtStatus get_status(std::uint32_t* rx, std::uint32_t* tx, std::uint32_t* events) override
    {
        bridge_.take_arrivals();
        *rx = bridge_.rx_at_open + static_cast<std::uint32_t>(bridge_.arrived_.size());
        *tx = bridge_.tx_at_open;
        *events = 0;
        return call("get_status", "");
    }
    FtStatus get_queue_status(std::uint32_t* rx) override
    {
        // Not recorded: the port polls it thousands of times while it waits.
        bridge_.take_arrivals();
        *rx = static_cast<std::uint32_t>(bridge_.arrived_.size());
        return ft_status::ok;
    }
    FtStatus purge(std::uint32_t mask) override
    {
        if (mask & ft_purge_rx)
            bridge_.arrived_.clear();
        return call("purge", std::to_string(mask));
    }
    FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) override
    {
        call("read", std::to_string(count));
        const auto deadline = bridge_.clock.now() + std::chrono::milliseconds(bridge_.read_timeout_ms);
        for (;;) {
            bridge_.take_arrivals();
            if (bridge_.arrived_.size() >= count || bridge_.clock.now() >= deadline)
                break;
            // Sleep to the next delivery or the deadline, whichever comes first.
            auto wake = deadline;
            if (!bridge_.pending_.empty())
                wake = std::min(wake, Clock::TimePoint{} + bridge_.pending_.front().at);
            bridge_.clock.sleep_until(wake);
        }
        const auto n = std::min<std::size_t>(count, bridge_.arrived_.size());
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::copy_n(bridge_.arrived_.begin(), n, out);
        bridge_.arrived_.erase(bridge_.arrived_.begin(), bridge_.arrived_.begin() + n);
        *received = static_cast<std::uint32_t>(n);
        return ft_status::ok;
    }
    FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) override
    {
        call("write", std::to_string(count));
        const auto n = std::min(count, bridge_.write_limit.value_or(count));
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        bridge_.written.insert(bridge_.written.end(), in, in + n);
        *written = n;
        return ft_status::ok;
    }
    FtStatus close() override { return call("close", ""); }

private:
    FtStatus call(const std::string& name, const std::string& arguments)
    {
        bridge_.calls.push_back(arguments.empty() ? name : name + " " + arguments);
        const auto failing = bridge_.failing.find(name);
        return failing == bridge_.failing.end() ? ft_status::ok : failing->second;
    }

    ScriptedBridge& bridge_;
};

void ScriptedBridge::deliver(std::vector<std::uint8_t> bytes, Clock::Duration after)
{
    pending_.push_back({after, std::move(bytes)});
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.at < b.at; });
}

std::vector<std::uint8_t> ScriptedBridge::queued()
{
    take_arrivals();
    return {arrived_.begin(), arrived_.end()};
}

int ScriptedBridge::count_of(const std::string& call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

USBPortWin::Opener ScriptedBridge::opener()
{
    return [this] {
        calls.push_back("open");
        FtOpenResult result;
        if (!device_present) {
            result.status = ft_status::device_not_found;
            result.reason = {"No scripted bridge is plugged in.", {}};
            return result;
        }
        result.device = std::make_unique<ScriptedFtDevice>(*this);
        result.status = ft_status::ok;
        return result;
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
