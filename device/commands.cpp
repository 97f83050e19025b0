#include "device/commands.h"

#include "device/usb_port_win.h"

namespace zorvi {

namespace {

// CRC-16/XMODEM (polynomial 0x1021, no reflection): entry i is the CRC of the single byte i.
constexpr std::array<std::uint16_t, 256> make_crc16_table()
{
    std::array<std::uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr auto crc16_table = make_crc16_table();
static_assert(crc16_table[1] == 0x1021 && crc16_table[255] == 0x1EF0);

// Entry i is i with its bit order reversed; block data passes through it byte by byte.
constexpr std::array<unsigned char, 256> make_bit_reversal_table()
{
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        value = ((value & 0xF0u) >> 4) | ((value & 0x0Fu) << 4);
        value = ((value & 0xCCu) >> 2) | ((value & 0x33u) << 2);
        value = ((value & 0xAAu) >> 1) | ((value & 0x55u) << 1);
        table[i] = static_cast<unsigned char>(value);
    }
    return table;
}

constexpr auto bit_reversal_table = make_bit_reversal_table();
static_assert(bit_reversal_table[0x01] == 0x80 && bit_reversal_table[0x12] == 0x48);

void put_le32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The length field carries 24 bits; its top byte stays 0.
void put_length(CommandFrame& frame, int length)
{
    put_le32(&frame[frame_length_offset], static_cast<std::uint32_t>(length) & 0x00FFFFFFu);
}

} // namespace

std::uint16_t crc16_frame(const unsigned char* data, int length)
{
    std::uint16_t crc = 0;
    for (int i = 0; i < length - 2; ++i) {
        const unsigned index = ((crc >> 8) ^ data[i]) & 0xFFu;
        crc = static_cast<std::uint16_t>((crc << 8) ^ crc16_table[index]);
    }
    return crc;
}

unsigned char reversed_bits(unsigned char byte)
{
    return bit_reversal_table[byte];
}

void reverse_bits(unsigned char* buffer, int length)
{
    for (int i = 0; i < length; ++i)
        buffer[i] = bit_reversal_table[buffer[i]];
}

std::string firmware_version_text(const DeviceInfo& info)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i == 2)
            text += '.';
        text += std::to_string(info.version[i]);
    }
    return text;
}

CommandFrame make_device_info_frame()
{
    CommandFrame frame{};
    frame[frame_marker_offset] = frame_marker;
    frame[frame_command_offset] = command_device_info;
    return frame;
}

CommandFrame make_read_block_frame(int address, int length)
{
    CommandFrame frame{};
    frame[frame_command_offset] = command_read_block;
    put_length(frame, length);
    put_le32(&frame[frame_address_offset], static_cast<std::uint32_t>(address));
    return frame;
}

CommandFrame make_write_byte_frame(int address, unsigned char value)
{
    CommandFrame frame{};
    frame[frame_command_offset] = command_write_byte;
    put_length(frame, 1);
    put_le32(&frame[frame_address_offset], static_cast<std::uint32_t>(address));
    frame[frame_value_offset] = value;
    return frame;
}

void seal_frame(unsigned char* frame)
{
    frame[frame_marker_offset] = frame_marker;
    const std::uint16_t crc = crc16_frame(frame, frame_size);
    frame[frame_crc_offset] = static_cast<unsigned char>(crc >> 8);
    frame[frame_crc_offset + 1] = static_cast<unsigned char>(crc & 0xFF);
}

Result read_device_info(USBPortWin* port, DeviceInfo* info)
{
    // The reply comes back into the buffer that carried the command.
    CommandFrame frame = make_device_info_frame();
    if (!port->send_frame(frame.data()).ok())
        return failed(Outcome::send_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "The request did not reach the reader: unplug it and plug it in "
                                                  "again."),
                       {}});
    // A status byte or a time-out instead of the reply frame: no reader answers on this port.
    if (const Result reply = port->read_reply(frame.data()); !reply.ok())
        return reply.outcome == Outcome::canceled ? reply : failed(Outcome::failure, reply.reason);

    const unsigned char first = frame[reply_version_offset];
    const unsigned char second = frame[reply_version_offset + 1];
    info->version[0] = first >> 4;
    info->version[1] = first & 0x0F;
    info->version[2] = second >> 4;
    info->version[3] = second & 0x0F;
    for (int i = 0; i < 8; ++i)
        info->reply_bytes[i] = frame[reply_info_offset + i];
    return success();
}

bool send_block_request(USBPortWin* port, int address, int length)
{
    CommandFrame frame = make_read_block_frame(address, length);
    return port->send_frame(frame.data()).ok();
}

Transfer read_block_answer(USBPortWin* port, unsigned char* buffer, int length, std::chrono::milliseconds limit)
{
    const Transfer received = port->read_data_within(buffer, length, limit);
    // The reader sends the card's bytes bit-reversed; turn the whole block, whatever arrived,
    // so the caller's buffer is in one consistent order.
    reverse_bits(buffer, length);
    return received;
}

std::chrono::microseconds wire_time(int bytes)
{
    return std::chrono::microseconds(10'000'000LL * bytes / link_baud_rate);
}

std::chrono::milliseconds answer_limit(int bytes)
{
    return std::chrono::ceil<std::chrono::milliseconds>(wire_time(bytes)) + std::chrono::milliseconds(250);
}

int read_cart_block(USBPortWin* port, int address, unsigned char* buffer, int length)
{
    // A request that did not go out whole shows as an answer that does not come.
    send_block_request(port, address, length);
    if (length <= 0)
        return 0;
    // The reader may take its time to start; once it has, a byte lost on a noisy line would
    // otherwise cost the whole time-out instead of the answer's wire time.
    const Transfer first = port->read_data(buffer, 1);
    int received = first.count;
    if (first.ok() && length > 1)
        received += port->read_data_within(buffer + 1, length - 1, answer_limit(length - 1)).count;
    reverse_bits(buffer, length);
    return received;
}

bool write_cart_byte(USBPortWin* port, int address, unsigned char value)
{
    CommandFrame frame = make_write_byte_frame(address, value);
    port->send_frame(frame.data());
    // The reader acknowledges with one byte whose value carries nothing of interest; that it
    // came is what matters, or the stream is out of step from here on.
    unsigned char acknowledgement = 0;
    return port->read_data(&acknowledgement, 1).ok();
}

} // namespace zorvi
