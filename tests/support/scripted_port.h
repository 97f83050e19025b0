#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "device/transport.h"
#include "device/usb_port_win.h"

namespace zorvi::test {

// A reader played without any line below it: a transport that answers the device-info frame with
// a reply (or a status byte), block-read frames with bytes of a ROM image, sent bit-reversed as
// the reader sends them, and byte writes with one byte. Bytes are there at once; a read never
// waits. It counts opens and closes and records the frames' commands.
struct ScriptedReader {
    std::vector<std::uint8_t> rom;            // card bytes in ROM image form, at address 0
    unsigned char firmware[2] = {0x01, 0x23}; // reply bytes 3 and 4
    std::optional<unsigned char> status_byte; // sent in place of the reply frame
    bool device_present = true;               // the open fails when false
    std::optional<int> data_limit;            // a block's answer stops after this many bytes

    int opens = 0;
    int closes = 0;
    std::vector<std::uint8_t> commands; // command byte of every frame received

    TransportOpener opener();
};

// The port over a scripted reader.
class ScriptedPort : public ScriptedReader, public USBPortWin {
public:
    ScriptedPort() : USBPortWin(opener(), nullptr) {}
};

} // namespace zorvi::test
