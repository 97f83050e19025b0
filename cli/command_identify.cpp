#include <ostream>

#include "cart/cart_db.h"
#include "cart/cart_info_command.h"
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

    print_size_and_crc(out, args.file, *bytes);
    return found_size ? exit_success : exit_failure;
}

} // namespace zorvi::cli
