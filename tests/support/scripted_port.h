#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/abstract_port.h"

namespace zorvi::test {

// A device port that plays the reader without any link below it: it answers the device-info
// frame with a reply (or a status byte), and block-read frames with bytes of a ROM image, sent
// bit-reversed as the reader sends them. It records opens, closes and the frames' commands.
class ScriptedPort final : public AbstractPort {
public:
    std::vector<std::uint8_t> rom;                      // card bytes in ROM image form, at address 0
    unsigned char firmware[2] = {0x01, 0x23};           // reply bytes 3 and 4
    std::optional<Result> info_answer;                  // read_reply's result instead of a reply frame
    bool device_present = true;                         // open_port fails when false
    std::optional<int> data_limit;                      // read_data delivers at most this many bytes

    int opens = 0;
    int closes = 0;
    bool is_open = false;
    std::vector<std::uint8_t> commands;                 // command byte of every frame sent

    Result open_port() override;
    void close_port() override;
    Result read_reply(unsigned char* buffer) override;
    Transfer read_data(unsigned char* buffer, int count) override;
    Transfer send_frame(unsigned char* frame) override;
    Transfer waiting_bytes() override { return {0, is_open ? success() : failed(Outcome::failure)}; }
    Transfer resync(std::chrono::milliseconds) override { return waiting_bytes(); }

private:
    std::uint32_t last_address_ = 0;
};

} // namespace zorvi::test
