#include "card/cart_info_command.h"

#include <algorithm>

#include <QtCore/qcoreapplication.h>

#include "card/cart_db.h"
#include "card/device_query.h"
#include "device/result_codes.h"
#include "card/rom_size_table.h"
#include "device/abstract_port.h"
#include "device/commands.h"

namespace zorvi {

QString firmware_version_text(const DeviceInfo& info)
{
    // Each digit printed as a decimal number, so a digit above 9 takes two characters.
    return QString::asprintf(" %d%d.%d%d", info.version[0], info.version[1], info.version[2], info.version[3]);
}

std::vector<ReportLine> describe_cartridge(const unsigned char* header, std::optional<int>* found_size)
{
    std::vector<ReportLine> lines;
    lines.push_back({QT_TRANSLATE_NOOP("Gui", "--Cartridge information--"), {}});
    CartInfo cart;
    if (lookup_cartridge(header, &cart)) {
        lines.push_back({QT_TRANSLATE_NOOP("Gui", "Title name: \n"), cart.title});
        // A Japanese title gets a line of its own only when longer than one character, so a
        // one-glyph title such as Shinobi's prints none.
        if (cart.title_jp.size() > 1)
            lines.push_back({nullptr, cart.title_jp});
        lines.push_back({QT_TRANSLATE_NOOP("Gui", "Year: "), cart.year});
        lines.push_back({QT_TRANSLATE_NOOP("Gui", "Company: "), cart.company});
        lines.push_back({QT_TRANSLATE_NOOP("Gui", "Size: "), QString::number(cart.size)});
        *found_size = cart.size;
    } else {
        lines.push_back({QT_TRANSLATE_NOOP("Gui", "Can not detected cartridge info\n"), {}});
    }
    return lines;
}

CartInfoReport run_cart_info(AbstractPort* port)
{
    CartInfoReport report;

    DeviceInfo device;
    int query = result_device_open_error;
    if (port->open_port()) {
        query = query_device_confirmed(port, &device);
        port->close_port();
    }
    if (query != result_success) {
        report.result = query;
        if (query == result_failure)
            report.reason = "the reader did not answer its device query: check that it is plugged in and that "
                            "the address is the reader's";
        return report;
    }
    report.device = device;
    report.lines.push_back({QT_TRANSLATE_NOOP("Gui", "--Device information--"), {}});
    report.lines.push_back({QT_TRANSLATE_NOOP("Gui", "Device firmware version:"), firmware_version_text(device)});

    // A header that did not arrive whole must not be looked up: its missing part would decide
    // which title (if any) is reported.
    if (!port->open_port()) {
        report.result = result_device_open_error;
        return report;
    }
    // Detection keeps the stream in step as a dump does: a slip is read again or fails.
    const CardDetection detection = detect_card(port);
    port->close_port();
    report.detection = detection;
    if (detection.result != result_success) {
        report.result = detection.result;
        report.reason = detection.reason;
        return report;
    }

    // The title table holds the header as the reader delivers it.
    std::optional<int> table_size;
    const std::vector<ReportLine> cartridge = describe_cartridge(detection.first_block_as_read.data(), &table_size);
    report.lines.insert(report.lines.end(), cartridge.begin(), cartridge.end());
    for (const Message& line : describe_detection(detection))
        report.lines.push_back({nullptr, message_text(line)});

    if (!detection.problem()) {
        const bool has_row = std::any_of(rom_size_table.begin(), rom_size_table.end(),
                                         [&](const RomSizeEntry& row) { return row.size == detection.size; });
        report.found_size = has_row ? detection.size : 0;
        report.found_system = detection.system;
        CartInfo info;
        if (lookup_cartridge(detection.first_block_as_read.data(), &info))
            report.found_title = info.title;
    }
    report.result = result_success;
    return report;
}

} // namespace zorvi
