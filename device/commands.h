#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "device/result.h"

namespace zorvi {

class USBPortWin;

// Every command to the reader is one 72-byte frame.
inline constexpr int frame_size = 72;
using CommandFrame = std::array<unsigned char, frame_size>;

// Frame layout.
inline constexpr int frame_marker_offset = 0;
inline constexpr int frame_command_offset = 1;
inline constexpr int frame_length_offset = 2;  // 4 bytes, little-endian, top byte always 0
inline constexpr int frame_address_offset = 6; // 4 bytes, little-endian
inline constexpr int frame_value_offset = 10;
inline constexpr int frame_crc_offset = 70; // high byte first

inline constexpr unsigned char frame_marker = 0x55;
inline constexpr unsigned char command_device_info = 0x04;
inline constexpr unsigned char command_read_block = 0xA0;
inline constexpr unsigned char command_write_byte = 0xA1;

// Reply frame: firmware digits in bytes 3 and 4, eight info bytes from byte 5.
inline constexpr int reply_version_offset = 3;
inline constexpr int reply_info_offset = 5;

struct DeviceInfo {
    unsigned char reply_bytes[8] = {};
    unsigned char version[4] = {}; // four firmware digits, 0 to 15 each
};

// The firmware version as every report shows it: "01.23". Each digit is printed as a decimal
// number, so a digit above 9 takes two characters ("110.02").
std::string firmware_version_text(const DeviceInfo& info);

// CRC-16/XMODEM of all but the last two of `length` bytes; 0 when length is 2 or less.
std::uint16_t crc16_frame(const unsigned char* data, int length);
// Reverses the bit order of each of the first `length` bytes, in place; reversed_bits, of one byte.
void reverse_bits(unsigned char* buffer, int length);
unsigned char reversed_bits(unsigned char byte);

// Frames as the commands send them (before send_frame adds the marker and the CRC).
CommandFrame make_device_info_frame();
CommandFrame make_read_block_frame(int address, int length);
CommandFrame make_write_byte_frame(int address, unsigned char value);
// Sets the marker and the CRC, as send_frame does.
void seal_frame(unsigned char* frame);

// Device commands: each takes an open port and leaves it open (usb_port_win.h).
// The reader's firmware version and info bytes. Outcome::send_error when the request did not go
// out whole; Outcome::failure, with the reason, when no reply frame came back.
Result read_device_info(USBPortWin* port, DeviceInfo* info);
// A block read: the request, and its answer's first byte within the port's read time-out; the
// rest, which streams right behind it, within answer_limit. The count of bytes received; the
// whole buffer is bit-reversed whatever arrived.
int read_cart_block(USBPortWin* port, int address, unsigned char* buffer, int length);
// The wire time of `bytes` at the link's rate: ten bit times a byte (start, eight data bits, stop).
std::chrono::microseconds wire_time(int bytes);
// How long an answer whose bytes follow right behind the last one read may take: its wire time,
// the bridge's latency timer, and room for a busy machine that keeps the USB thread away. A byte
// lost on the way costs this, not the port's time-out of seconds.
std::chrono::milliseconds answer_limit(int bytes);
// Its two halves, for requests sent ahead of their answers: the request (true when it went out
// whole), and later the answer, waited for up to `limit` and bit-reversed as read_cart_block does.
bool send_block_request(USBPortWin* port, int address, int length);
Transfer read_block_answer(USBPortWin* port, unsigned char* buffer, int length, std::chrono::milliseconds limit);
// true when the reader's one-byte answer arrived.
bool write_cart_byte(USBPortWin* port, int address, unsigned char value);

} // namespace zorvi
