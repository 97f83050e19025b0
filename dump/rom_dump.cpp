#include "dump/rom_dump.h"

#include "dump/image_pass.h"
#include "device/in_step_link.h"
#include "device/result_codes.h"
#include "device/abstract_port.h"
#include "device/commands.h"

namespace zorvi {

namespace {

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

    InStepLink link(port);
    const BlockSink write_block = [out_file](std::int32_t, const unsigned char* data, int length) {
        return std::fwrite(data, 1, static_cast<std::size_t>(length), out_file) == static_cast<std::size_t>(length);
    };
    const PassResult pass = read_image_pass(link, plan, write_block, result_file_write_error, progress, cancel);
    if (pass.result == result_success && progress)
        progress(1, 1);
    return finish(port, out_file, pass.result);
}

} // namespace zorvi
