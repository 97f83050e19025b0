#include <cstdio>
#include <ostream>

#include "cart/cart_db.h"
#include "cart/cart_info_command.h"
#include "cart/crc32.h"
#include "cli/commands.h"
#include "cli/dump_file_summary.h"
#include "cli/report_printer.h"

namespace zorvi::cli {

int run_identify(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const auto bytes = read_whole_file(args.file);
    if (!bytes) {
        err << "zorvi-dump: cannot read " << args.file << " (it must be an existing, readable file)\n";
        return exit_failure;
    }
    if (bytes->size() < static_cast<std::size_t>(cart_header_length)) {
        err << "zorvi-dump: " << args.file << " holds " << bytes->size()
            << " bytes; a card is identified by its first 512\n";
        return exit_failure;
    }
    std::optional<int> found_size;
    print_lines(out, describe_cartridge(bytes->data(), &found_size));

    char crc[16];
    std::snprintf(crc, sizeof crc, "%08X", crc32_buffer(static_cast<int>(bytes->size()), bytes->data()));
    out << args.file << ": " << bytes->size() << " bytes, CRC-32 " << crc << '\n';
    return found_size ? exit_success : exit_failure;
}

} // namespace zorvi::cli
