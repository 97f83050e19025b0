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

constexpr std::uint32_t default_read_timeout_ms = 2000;
constexpr std::chrono::milliseconds empty_queue_wait{1};

class SimFtDevice final : public FtDevice {
public:
    explicit SimFtDevice(std::shared_ptr<ReaderModel> model) : model_(std::move(model)), packets_(*model_) {}

    // With link timing the model stands for a full-speed bridge; without, bytes are there at once
    // and no length of read is quicker than another.
    std::uint32_t packet_payload() const override
    {
        return model_->config().link_timing ? static_cast<std::uint32_t>(packets_.payload()) : 0;
    }

    FtStatus set_baud_rate(std::uint32_t baud) override
    {
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        return baud == link_baud_rate ? ft_status::ok : ft_status::invalid_baud_rate;
    }

    FtStatus set_latency_timer(std::uint8_t milliseconds) override
    {
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        packets_.set_latency(std::chrono::milliseconds(milliseconds));
        return ft_status::ok;
    }

    FtStatus set_data_characteristics(std::uint8_t word_length, std::uint8_t stop_bits, std::uint8_t parity) override
    {
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        // The reader talks 8N1 only.
        return is_link_line(word_length, stop_bits, parity) ? ft_status::ok : ft_status::invalid_parameter;
    }

    FtStatus set_timeouts(std::uint32_t read_ms, std::uint32_t) override
    {
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        read_timeout_ms_ = read_ms;
        return ft_status::ok;
    }

    FtStatus get_status(std::uint32_t* rx_queue, std::uint32_t* tx_queue, std::uint32_t* events) override
    {
        if (tx_queue)
            *tx_queue = 0; // the model takes every written byte at once
        if (events)
            *events = 0;
        // What has arrived by now, without the empty-queue wait of get_queue_status.
        if (rx_queue)
            *rx_queue = 0;
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        if (rx_queue)
            *rx_queue = static_cast<std::uint32_t>(packets_.available());
        return ft_status::ok;
    }

    FtStatus get_queue_status(std::uint32_t* rx_queue) override
    {
        if (rx_queue)
            *rx_queue = 0;
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        std::size_t available = packets_.available();
        if (available == 0) {
            // As a bridge does: an empty queue waits up to 1 ms for its first byte. A packet on its
            // way is waited for exactly; a reader that stays silent, without spending time.
            Clock& clock = model_->clock();
            const Clock::TimePoint give_up = clock.now() + empty_queue_wait;
            const auto next = packets_.next_packet();
            if (next && *next < give_up)
                clock.sleep_until(*next);
            else
                clock.pause_until(give_up);
            available = packets_.available();
        }
        if (rx_queue)
            *rx_queue = static_cast<std::uint32_t>(available);
        return ft_status::ok;
    }

    FtStatus purge(std::uint32_t) override
    {
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        packets_.purge();
        return ft_status::ok;
    }

    FtStatus read(void* buffer, std::uint32_t count, std::uint32_t* received) override
    {
        if (received)
            *received = 0;
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        Clock& clock = model_->clock();
        const FtStatus status = read_until_deadline(
            clock, std::chrono::milliseconds(read_timeout_ms_), static_cast<std::uint8_t*>(buffer), count, received,
            [this](std::uint8_t* out, std::uint32_t wanted) {
                ReadStep step;
                step.taken = static_cast<std::uint32_t>(packets_.read(out, wanted));
                step.failed = step.taken < wanted && model_->unplugged();
                return step;
            },
            [this, &clock](Clock::TimePoint deadline, std::uint32_t wanted) {
                // Sleep until the bytes wanted can have landed (without link timing: the last of
                // them arrives), or to the time-out when nothing is on its way.
                const auto next =
                    model_->config().link_timing ? packets_.earliest_for(wanted) : model_->arrival_of(wanted);
                const Clock::TimePoint wake = next ? std::min(*next, deadline) : deadline;
                if (next)
                    clock.sleep_until(wake);
                else
                    clock.pause_until(wake);
                return true;
            });
        return status != ft_status::ok && model_->unplugged() ? ft_status::device_not_found : status;
    }

    FtStatus write(const void* buffer, std::uint32_t count, std::uint32_t* written) override
    {
        if (written)
            *written = 0;
        if (const FtStatus s = usable(); s != ft_status::ok)
            return s;
        if (!model_->host_write(static_cast<const std::uint8_t*>(buffer), count))
            return ft_status::device_not_found; // the reader was unplugged
        if (written)
            *written = count;
        return ft_status::ok;
    }

    FtStatus close() override
    {
        if (closed_)
            return ft_status::invalid_handle;
        closed_ = true;
        return ft_status::ok;
    }

private:
    FtStatus usable() const
    {
        if (closed_)
            return ft_status::invalid_handle;
        if (model_->unplugged())
            return ft_status::device_not_found;
        return ft_status::ok;
    }

    std::shared_ptr<ReaderModel> model_;
    BridgePackets packets_;
    std::uint32_t read_timeout_ms_ = default_read_timeout_ms;
    bool closed_ = false;
};

} // namespace

std::unique_ptr<FtDevice> make_sim_ft_device(std::shared_ptr<ReaderModel> model)
{
    return std::make_unique<SimFtDevice>(std::move(model));
}

FtOpener sim_opener(std::shared_ptr<ReaderModel> model)
{
    return [model = std::move(model)] { return open_success(make_sim_ft_device(model)); };
}

FtOpenResult SimModelShelf::open(const std::string& options, Clock& clock)
{
    std::shared_ptr<ReaderModel> model;
    {
        std::lock_guard lock(mutex_);
        auto& slot = models_[{options, &clock}];
        if (!slot) {
            Expected<std::shared_ptr<ReaderModel>> made = make_model_from_options(options, clock);
            if (!made) {
                models_.erase({options, &clock}); // the next open tries again (the image may be fixed)
                return open_failure(ft_status::invalid_parameter,
                                    {QT_TRANSLATE_NOOP("Zorvi", "The reader model's options are wrong: %1"),
                                     {message_text(made.result.reason)}});
            }
            slot = std::move(*made);
        }
        model = slot;
    }
    if (model->unplugged())
        return open_failure(ft_status::device_not_found,
                            {QT_TRANSLATE_NOOP("Zorvi", "The reader model is unplugged."), {}});
    return open_success(make_sim_ft_device(std::move(model)));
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
    backend.open = [&shelf](std::optional<std::string_view> rest, Clock& clock) -> Expected<FtOpener> {
        std::string options(rest.value_or(""));
        if (const Expected<SimOptions> parsed = parse_sim_options(options); !parsed)
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi", "sim: %1"), {message_text(parsed.result.reason)}});
        return FtOpener([&shelf, options = std::move(options), &clock] { return shelf.open(options, clock); });
    };
    return backend;
}

} // namespace zorvi
