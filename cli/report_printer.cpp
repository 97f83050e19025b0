#include "cli/report_printer.h"

#include "device/result_codes.h"

namespace zorvi::cli {

void print_lines(std::ostream& out, const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines) {
        const QString text = QString::fromUtf8(line.label ? line.label : "") + line.value;
        out << text.toStdString() << '\n';
    }
}

void print_result(std::ostream& out, int code)
{
    if (const char* message = result_message(code))
        out << message << '\n';
    out << separator_line << '\n';
}

} // namespace zorvi::cli
