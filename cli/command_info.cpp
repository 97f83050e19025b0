#include <ostream>

#include "cart/cart_info_command.h"
#include "cart/result_codes.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/report_printer.h"

namespace zorvi::cli {

int run_info(const Arguments& args, std::ostream& out, std::ostream& err)
{
    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;

    const CartInfoReport report = run_cart_info(port.get());
    print_lines(out, report.lines);
    if (report.result != result_success) {
        print_result(out, report.result);
        if (report.result == result_device_open_error)
            explain_open_failure(*port, err);
    }
    // A failed open can leave the bridge half-configured; the port is ours to close.
    port->close_port();
    return report.result == result_success ? exit_success : exit_failure;
}

} // namespace zorvi::cli
