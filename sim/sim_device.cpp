#include "sim/sim_device.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>

#include "device/clock.h"
#include "device/read_until_deadline.h"
#include "sim/bridge_packets.h"
#include "sim/sim_options.h"

namespace zorvi {

namespace {

class SimTransport final : public Transport {
public:
    explicit SimTransport(std::shared_ptr<ReaderModel> model) : model_(std::move(model)), packets_(*model_)
    {
        // The line is the model's own; only the bridge's latency timer is ours to set.
        packets_.set_latency(link_latency);
    }

    // With link timing the model stands for a full-speed bridge; without, bytes are there at once
    // and no length of read is quicker than another.
    int packet_payload() const override { return model_->config().link_timing ? packets_.payload() : 0; }

    bool unplugged() const override { return model_->unplugged(); }

    Transfer waiting() override
    {
        if (unplugged())
            return {0, failed(Outcome::failure)};
        return {static_cast<int>(packets_.available()), success()};
    }

    Result purge() override
    {
        if (unplugged())
            return failed(Outcome::failure);
        packets_.purge();
        return success();
    }

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        if (unplugged())
            return {0, failed(Outcome::failure)};
        Clock& clock = model_->clock();
        return read_until_deadline(
            clock, deadline, buffer, count,
            [this](unsigned char* out, int wanted) {
                ReadStep step;
                step.taken = static_cast<int>(packets_.read(out, static_cast<std::size_t>(wanted)));
                step.failed = step.taken < wanted && model_->unplugged();
                return step;
            },
            [this, &clock](Clock::TimePoint until, int wanted) {
                // Sleep until the bytes wanted can have landed (without link timing: the last of
                // them arrives), or to the deadline when nothing is on its way.
                const auto next = model_->config().link_timing ? packets_.earliest_for(static_cast<std::size_t>(wanted))
                                                               : model_->arrival_of(static_cast<std::size_t>(wanted));
                const Clock::TimePoint wake = next ? std::min(*next, until) : until;
                if (next)
                    clock.sleep_until(wake);
                else
                    clock.pause_until(wake);
                return true;
            });
    }

    Transfer write(const unsigned char* bytes, int count) override
    {
        // The model takes every written byte at once, unless the reader was unplugged.
        if (unplugged() || !model_->host_write(bytes, static_cast<std::size_t>(count)))
            return {0, failed(Outcome::send_error)};
        return {count, success()};
    }

private:
    std::shared_ptr<ReaderModel> model_;
    BridgePackets packets_;
};

} // namespace

std::unique_ptr<Transport> make_sim_transport(std::shared_ptr<ReaderModel> model)
{
    return std::make_unique<SimTransport>(std::move(model));
}

TransportOpener sim_opener(std::shared_ptr<ReaderModel> model)
{
    return [model = std::move(model)]() -> Expected<std::unique_ptr<Transport>> { return make_sim_transport(model); };
}

Expected<std::unique_ptr<Transport>> SimModelShelf::open(const std::string& options, Clock& clock)
{
    std::shared_ptr<ReaderModel> model;
    {
        std::lock_guard lock(mutex_);
        auto& slot = models_[{options, &clock}];
        if (!slot) {
            Expected<std::shared_ptr<ReaderModel>> made = make_model_from_options(options, clock);
            if (!made) {
                models_.erase({options, &clock}); // the next open tries again (the image may be fixed)
                return failed(Outcome::device_open_error,
                              {QT_TRANSLATE_NOOP("Zorvi", "The reader model's options are wrong: %1"),
                               {message_text(made.result.reason)}});
            }
            slot = std::move(*made);
        }
        model = slot;
    }
    if (model->unplugged())
        return failed(Outcome::device_open_error, {QT_TRANSLATE_NOOP("Zorvi", "The reader model is unplugged."), {}});
    return make_sim_transport(std::move(model));
}

std::shared_ptr<ReaderModel> SimModelShelf::find(const std::string& options, Clock& clock) const
{
    std::lock_guard lock(mutex_);
    const auto it = models_.find({options, &clock});
    return it == models_.end() ? nullptr : it->second;
}

DeviceBackend sim_backend(SimModelShelf& shelf)
{
    DeviceBackend backend;
    backend.scheme = "sim";
    backend.forms = {{"sim:[OPTIONS]", "the built-in reader model"}};
    backend.open = [&shelf](std::optional<std::string_view> rest, Clock& clock) -> Expected<TransportOpener> {
        std::string options(rest.value_or(""));
        if (const Expected<SimOptions> parsed = parse_sim_options(options); !parsed)
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi", "sim: %1"), {message_text(parsed.result.reason)}});
        return TransportOpener([&shelf, options = std::move(options), &clock] { return shelf.open(options, clock); });
    };
    return backend;
}

} // namespace zorvi
