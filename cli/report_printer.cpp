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
    print_result_line(out, result.outcome);
}

void print_result_line(std::ostream& out, Outcome outcome)
{
    out << result_line_text(outcome).toStdString() << '\n' << separator_line << '\n';
}

} // namespace zorvi::cli
