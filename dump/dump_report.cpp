#include "dump/dump_report.h"

#include <cstdio>
#include <sstream>
#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include <QDateTime>
#include <QSysInfo>

#include "dump/dump_session.h"
#include "words/verdict_text.h"

namespace zorvi {

namespace {

std::string operating_system()
{
#ifdef _WIN32
    // "Windows 10 Version 22H2 10.0.19045 x86_64"
    return (QSysInfo::prettyProductName() + ' ' + QSysInfo::kernelVersion() + ' ' + QSysInfo::currentCpuArchitecture())
        .toStdString();
#else
    utsname name{};
    if (uname(&name) != 0)
        return "unknown";
    return std::string(name.sysname) + ' ' + name.release + ' ' + name.machine;
#endif
}

std::string utc_time(std::time_t when)
{
    return QDateTime::fromSecsSinceEpoch(when, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'"))
        .toStdString();
}

std::string firmware_text(const DumpOutcome& outcome)
{
    if (!outcome.firmware_known)
        return "unknown";
    return firmware_version_text(outcome.device);
}

} // namespace

std::string format_dump_report(const DumpOutcome& outcome, const DumpRequest& request, std::time_t when)
{
    std::ostringstream r;
    const DumpStanding standing = dump_standing(outcome.verdict, outcome.suspect);
    const DumpDetected& d = outcome.detected;
    const double kib_per_second = outcome.seconds > 0 ? outcome.size / 1024.0 / outcome.seconds : 0;
    char timing[64];
    std::snprintf(timing, sizeof timing, "%.2f s (%.1f KiB/s)", outcome.seconds, kib_per_second);

    r << "Zorvi Cart Dumper dump report\n"
      << "Program:        " << request.program << '\n'
      << "Date:           " << utc_time(when) << '\n'
      << "System:         " << operating_system() << '\n'
      << "Reader:         " << (request.reader_address.empty() ? "default" : request.reader_address) << ", firmware "
      << firmware_text(outcome) << '\n'
      << "Detected:       " << (d.present ? "card present" : "no card") << ", size "
      << (d.size > 0 ? std::to_string(d.size) + " bytes" : std::string("unknown")) << ", layout " << d.layout
      << ", system " << d.system << '\n';
    if (!outcome.header_title.empty())
        r << "Header title:   " << outcome.header_title << '\n';
    r << "File:           " << outcome.file << '\n'
      << "Size:           " << outcome.size << " bytes\n"
      << "Time taken:     " << timing << '\n'
      << "Link retries:   " << outcome.retries << '\n';
    r << message_english(second_reading_line(outcome.verification, outcome.reread_blocks)).toStdString() << '\n';
    r << "Re-read blocks: " << outcome.reread_blocks << '\n'
      << "CRC-32:         " << crc32_hex(outcome.hashes.crc32) << '\n'
      << "MD5:            " << outcome.hashes.md5 << '\n'
      << "SHA-1:          " << outcome.hashes.sha1 << '\n'
      << "SHA-256:        " << outcome.hashes.sha256 << '\n'
      << "Verdict:        " << standing_name(standing) << '\n'
      << "Meaning:        "
      << message_english(standing_advice(standing, outcome.verdict, outcome.verification, true)).toStdString() << '\n';
    // A suspect dump's verdict line speaks of the image; what the lists said of it stays on record.
    if (standing == DumpStanding::suspect)
        r << "Game lists:     " << verdict_kind_name(outcome.verdict.kind) << '\n';
    if (outcome.verdict.kind != Verdict::Kind::unknown) {
        r << "Name:           " << outcome.verdict.game_name << '\n' << "List:           " << outcome.verdict.list_name;
        if (!outcome.verdict.list_version.empty())
            r << ", version " << outcome.verdict.list_version;
        r << '\n';
        if (outcome.verdict.kind == Verdict::Kind::differs)
            r << "Differs in:     " << outcome.verdict.mismatch << '\n';
        // What a MAME software list adds, each where it gives one.
        const std::pair<const char*, const std::string&> details[] = {{"MAME entry:     ", outcome.verdict.software},
                                                                      {"Title:          ", outcome.verdict.title},
                                                                      {"Year:           ", outcome.verdict.year},
                                                                      {"Publisher:      ", outcome.verdict.publisher},
                                                                      {"Serial:         ", outcome.verdict.serial}};
        for (const auto& [label, value] : details) {
            if (!value.empty())
                r << label << value << '\n';
        }
    }
    for (const Message& warning : outcome.warnings)
        r << "Warning:        " << message_english(warning).toStdString() << '\n';
    return r.str();
}

} // namespace zorvi
