#include "cart/rom_dump.h"

#include "cart/crc32.h"
#include "cart/image_pass.h"
#include "cart/in_step_link.h"
#include "cart/result_codes.h"
#include "device/abstract_port.h"
#include "device/commands.h"

namespace zorvi {

namespace {

// A 384 KB card holds its last 128 KB at 0x80000 rather than right after the first 256 KB.
constexpr std::int32_t layout_384k_length = 0x60000;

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

    InStepLink link(port);
    unsigned char block[dump_block_size] = {};

    // Detection read: the bank-switching title is known by the checksum of its first block. A
    // reader that does not deliver the whole block cannot be trusted with a dump either.
    if (const int result = link.fetch(BlockSource{}, block, dump_block_size); result != result_success)
        return finish(port, out_file, result);

    ImageShape shape;
    shape.size = rom_size != 0 ? rom_size : auto_dump_length;
    if (crc32_buffer(dump_block_size, block) == bank_mode_signature)
        shape.layout = ImageLayout::bank_switched;
    else if (shape.size == layout_384k_length)
        shape.layout = ImageLayout::split_384k;

    const BlockSink write_block = [out_file](std::int32_t, const unsigned char* data) {
        return std::fwrite(data, 1, dump_block_size, out_file) == static_cast<std::size_t>(dump_block_size);
    };
    const PassResult pass = read_image_pass(link, shape, write_block, result_file_write_error, progress, cancel);
    if (pass.result == result_success && progress)
        progress(1, 1);
    return finish(port, out_file, pass.result);
}

} // namespace zorvi
