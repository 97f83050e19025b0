#include "cart/rom_dump.h"

#include "cart/crc32.h"
#include "cart/result_codes.h"
#include "device/abstract_port.h"
#include "device/commands.h"

namespace zorvi {

namespace {

// The bank-switching card maps a 512 KB bank into the upper half of the address space after a
// write (value 0) to 0x1FF0 + bank number; its first 512 KB are always at the bottom.
constexpr int bank_select_base = 0x1FF0;
constexpr std::int32_t bank_size = 0x80000;
constexpr std::int32_t upper_half = 0x80000; // where the selected bank appears

// A 384 KB card holds its last 128 KB at 0x80000 rather than right after the first 256 KB.
constexpr std::int32_t layout_384k_length = 0x60000;
constexpr std::int32_t layout_384k_split = 0x40000;

// Closes the port and the file; every way out of a dump goes through here. The last blocks may
// still sit in the stream's buffer, so a dump counts as written only when closing the file
// succeeds.
int finish(AbstractPort* port, std::FILE* out_file, int result)
{
    port->close_port();
    if (out_file != nullptr && std::fclose(out_file) != 0 && result == result_success)
        return result_file_write_error;
    return result;
}

} // namespace

int dump_rom(AbstractPort* port, std::FILE* out_file, std::int32_t rom_size, const DumpProgress& progress,
             const std::atomic_bool& cancel)
{
    if (out_file == nullptr)
        return finish(port, nullptr, result_file_open_error);

    unsigned char block[dump_block_size] = {};

    // Detection read: the bank-switching title is known by the checksum of its first block. A
    // reader that does not deliver the whole block cannot be trusted with a dump either.
    if (read_cart_block(port, 0, block, dump_block_size) < dump_block_size)
        return finish(port, out_file, result_timeout);
    const bool bank_mode = crc32_buffer(dump_block_size, block) == bank_mode_signature;

    const std::int32_t total = rom_size != 0 ? rom_size : auto_dump_length;
    for (std::int32_t offset = 0; offset < total; offset += dump_block_size) {
        std::int32_t address = offset;
        if (bank_mode) {
            if (offset < bank_size) {
                write_cart_byte(port, bank_select_base, 0);
            } else {
                write_cart_byte(port, bank_select_base + (offset - bank_size) / bank_size, 0);
                address = (offset & (bank_size - 1)) | upper_half;
            }
        }
        if (total == layout_384k_length && address >= layout_384k_split)
            address = (address & (layout_384k_split - 1)) | upper_half;

        const int received = read_cart_block(port, address, block, dump_block_size);
        if (progress)
            progress(offset + dump_block_size, total);
        // A block that did not arrive whole is never written: the file keeps only good blocks.
        if (received < dump_block_size)
            return finish(port, out_file, result_timeout);
        if (std::fwrite(block, 1, dump_block_size, out_file) < static_cast<std::size_t>(dump_block_size))
            return finish(port, out_file, result_file_write_error);
        if (cancel.load())
            return finish(port, out_file, result_canceled);
    }

    if (progress)
        progress(1, 1);
    return finish(port, out_file, result_success);
}

} // namespace zorvi
