#include <ostream>

#include "cli/commands.h"
#include "cli/reader_list_printer.h"
#ifdef _WIN32
#include "device/com_port_listing_windows.h"
#endif

namespace zorvi::cli {

int run_list(const Arguments& args, std::ostream& out, std::ostream& err)
{
    const FtdiBridgeList ftdi = list_ftdi_bridges();
#ifdef _WIN32
    const std::vector<SerialPortInfo> ports = list_com_ports();
#else
    const std::vector<SerialPortInfo> ports = list_serial_ports();
#endif
    if (args.json)
        print_reader_list_json(ftdi, ports, out);
    else
        print_reader_list(ftdi, ports, out, err);
    return (!ftdi || ftdi->empty()) && ports.empty() ? exit_failure : exit_success;
}

} // namespace zorvi::cli
