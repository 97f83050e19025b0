#include <ostream>

#include "cli/commands.h"
#include "cli/reader_list_printer.h"

namespace zorvi::cli {

int run_list(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const FtdiBridgeList ftdi = list_ftdi_bridges();
    const std::vector<SerialPortInfo> ports = list_serial_ports();
    if (args.json)
        print_reader_list_json(ftdi, ports, out);
    else
        print_reader_list(ftdi, ports, out, err);
    return (!ftdi || ftdi->empty()) && ports.empty() ? exit_failure : exit_success;
}

} // namespace zorvi::cli
