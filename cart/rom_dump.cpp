#include "cart/rom_dump.h"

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
constexpr std::int32_t layout_384k_split = 0x40000;

// The card address that holds file offset `offset`.
std::int32_t card_address(CardLayout layout, std::int32_t offset)
{
    switch (layout) {
    case CardLayout::bank_switched:
        return offset < bank_size ? offset : (offset & (bank_size - 1)) | upper_half;
    case CardLayout::split_384k:
        return offset < layout_384k_split ? offset : (offset & (layout_384k_split - 1)) | upper_half;
    case CardLayout::linear:
    case CardLayout::split_768k: // 512 KB chip, then the 256 KB chip at 0x80000: in a row
        break;
    }
    return offset;
}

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

int dump_rom(AbstractPort* port, std::FILE* out_file, const DumpPlan& plan, const DumpProgress& progress,
             const std::atomic_bool& cancel)
{
    if (out_file == nullptr)
        return finish(port, nullptr, result_file_open_error);
    // Only whole blocks are read and written.
    if (plan.size <= 0 || plan.size % dump_block_size != 0)
        return finish(port, out_file, result_failure);

    unsigned char block[dump_block_size] = {};
    const std::int32_t total = plan.size;
    for (std::int32_t offset = 0; offset < total; offset += dump_block_size) {
        // The bank-switched card maps bank n at the upper half after a write to 0x1FF0 + n; the
        // first 512 KB select bank 0, as the card shows it after power-up.
        if (plan.layout == CardLayout::bank_switched)
            write_cart_byte(port, bank_select_base + (offset < bank_size ? 0 : (offset - bank_size) / bank_size), 0);

        const int received = read_cart_block(port, card_address(plan.layout, offset), block, dump_block_size);
        if (progress)
            progress(offset + dump_block_size, total);
        // A block that did not arrive whole is never written: the file keeps only good blocks.
        if (received < dump_block_size)
            return finish(port, out_file, result_timeout);
        // A US card's bytes are stored bit-reversed, so the read left them reversed: turn them back.
        if (plan.system == CardSystem::tg16)
            reverse_bits(block, dump_block_size);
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
