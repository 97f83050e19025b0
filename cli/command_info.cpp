#include <ostream>

#include "card/cart_info_command.h"
#include "device/result_codes.h"
#include "cli/commands.h"
#include "cli/device_port.h"
#include "cli/json_output.h"
#include "dump/dump_session.h"
#include "cli/report_printer.h"

namespace zorvi::cli {

int run_info(const Arguments& args, std::ostream& out, std::ostream& err)
{
    auto port = make_port(args.device, err);
    if (!port)
        return exit_usage;

    const CartInfoReport report = run_cart_info(port.get());
    // With --json, stdout carries the one object and the report goes to stderr.
    std::ostream& text = args.json ? err : out;
    print_lines(text, report.lines);
    if (report.result != result_success) {
        // Why it failed stands before the result line, as `read` shows it.
        if (!report.reason.empty())
            text << report.reason << '\n';
        print_result(text, report.result);
        if (report.result == result_device_open_error)
            explain_open_failure(*port, err);
    }
    if (args.json) {
        QJsonObject json;
        json["result"] = result_name(report.result);
        if (!report.reason.empty())
            json["reason"] = QString::fromStdString(report.reason);
        if (report.device) {
            const unsigned char* v = report.device->version;
            json["firmware"] = QString::asprintf("%d%d.%d%d", v[0], v[1], v[2], v[3]);
        }
        if (report.detection)
            json["detected"] = detected_json(describe_detected(*report.detection));
        if (!report.found_title.isEmpty())
            json["title"] = report.found_title;
        out << json_line(json);
    }
    // A failed open can leave the bridge half-configured; the port is ours to close.
    port->close_port();
    return report.result == result_success ? exit_success : exit_failure;
}

} // namespace zorvi::cli
