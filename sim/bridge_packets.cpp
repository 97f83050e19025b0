/*
 * Simulates how the bridge hands the reader model's bytes to the host, in packets timed on the
 * model's clock. advance() replays every packet due by now and moves the bytes into `handed_`,
 * where the host's reads take them. When the model has no link timing, every call passes straight
 * through to the model. `last_packet_` is the one piece of timing state, and each packet restarts
 * the latency timer from it.
 */
#include "sim/bridge_packets.h"

#include <algorithm>
#include <vector>

#include "sim/reader_model.h"

namespace zorvi {

BridgePackets::BridgePackets(ReaderModel& model, int payload)
    : model_(model), payload_(std::max(payload, 1)), last_packet_(model.clock().now())
{
}

bool BridgePackets::timed() const
{
    return model_.config().link_timing;
}

void BridgePackets::set_latency(std::chrono::milliseconds latency)
{
    latency_ = std::max<Clock::Duration>(latency, std::chrono::milliseconds(1));
}

void BridgePackets::hand_over(std::size_t count, Clock::TimePoint at)
{
    std::vector<std::uint8_t> bytes(count);
    // Fewer than `count` bytes may come back, and the packet still restarts the timer at `at`.
    const std::size_t taken = model_.host_read(bytes.data(), count);
    handed_.push(bytes.data(), taken);
    last_packet_ = at;
}

void BridgePackets::advance(Clock::TimePoint now)
{
    const auto payload = static_cast<std::size_t>(payload_);
    // Each pass sends one packet, a full one or a short one at expiry, until the next packet falls
    // after `now`.
    for (;;) {
        const Clock::TimePoint expiry = last_packet_ + latency_;
        const auto full = model_.arrival_of(payload);
        if (full && *full <= expiry) {
            if (*full > now)
                return;
            hand_over(payload, *full);
            continue;
        }
        if (expiry > now)
            return;
        const auto first = model_.arrival_of(1);
        if (!first || *first > expiry) {
            // Nothing held: packets of status bytes only, one every latency period.
            const Clock::TimePoint until = first ? std::min(*first, now) : now;
            // Whole idle periods are skipped at once: with latency 16 ms, last packet at 0 and
            // until 50, three periods set it to 48.
            last_packet_ += latency_ * std::max<Clock::Duration::rep>(1, (until - last_packet_) / latency_);
            continue;
        }
        // What has come off the line by the time the timer runs out goes in a short packet.
        std::size_t held = 1;
        std::size_t beyond = payload;
        // `held` bytes have arrived by expiry and `beyond` bytes have not, so bisection finds the
        // largest count that has.
        while (beyond - held > 1) {
            const std::size_t middle = (held + beyond) / 2;
            const auto at = model_.arrival_of(middle);
            (at && *at <= expiry ? held : beyond) = middle;
        }
        hand_over(held, expiry);
    }
}

std::size_t BridgePackets::available()
{
    if (!timed())
        return model_.host_available();
    advance(model_.clock().now());
    return handed_.size();
}

std::size_t BridgePackets::read(std::uint8_t* out, std::size_t max)
{
    if (!timed())
        return model_.host_read(out, max);
    advance(model_.clock().now());
    return handed_.take(out, max);
}

std::optional<Clock::TimePoint> BridgePackets::next_packet()
{
    if (!timed())
        return model_.next_arrival();
    advance(model_.clock().now());
    if (!model_.arrival_of(1))
        return std::nullopt;
    const Clock::TimePoint expiry = last_packet_ + latency_;
    const auto full = model_.arrival_of(static_cast<std::size_t>(payload_));
    return full ? std::min(*full, expiry) : expiry;
}

std::optional<Clock::TimePoint> BridgePackets::earliest_for(std::size_t wanted)
{
    const auto next = next_packet();
    if (!timed() || !next || handed_.size() >= wanted)
        return next;
    // Only the bytes not yet handed over still need to reach the chip.
    const auto last = model_.arrival_of(wanted - handed_.size());
    return last ? std::max(*last, *next) : next;
}

void BridgePackets::purge()
{
    // Packets already due are replayed first, so the timer stands where it should before their
    // bytes are dropped.
    if (timed())
        advance(model_.clock().now());
    handed_.clear();
    model_.purge();
}

} // namespace zorvi
