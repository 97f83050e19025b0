#include "cli/report_printer.h"


namespace zorvi::cli {

void print_lines(std::ostream& out, const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        out << line_text(line).toStdString() << '\n';
}

void print_result(std::ostream& out, const Result& result)
{
    if (!result.reason.empty())
        out << message_text(result.reason).toStdString() << '\n';
    out << result_line_text(result.outcome).toStdString() << '\n' << separator_line << '\n';
}

} // namespace zorvi::cli
