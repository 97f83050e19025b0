#include "card/cart_info_command.h"

#include <algorithm>

#include <QtCore/qcoreapplication.h>

#include "card/cart_db.h"
#include "card/device_query.h"
#include "card/rom_size_table.h"
#include "device/usb_port_win.h"
#include "device/commands.h"

namespace zorvi {

ReportLine firmware_line(const DeviceInfo& info)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "Device firmware version:"),
            QLatin1Char(' ') + QString::fromStdString(firmware_version_text(info))};
}

QString line_text(const ReportLine& line)
{
    return (line.label ? message_text({line.label, {}}) : QString()) + line.value;
}

std::vector<ReportLine> describe_cartridge(const unsigned char* header, std::optional<int>* found_size)
{
    std::vector<ReportLine> lines;
    lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "--Cartridge information--"), {}});
    CartInfo cart;
    if (lookup_cartridge(header, &cart)) {
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Title name: \n"), cart.title});
        // A Japanese title gets a line of its own only when longer than one character, so a
        // one-glyph title such as Shinobi's prints none.
        if (cart.title_jp.size() > 1)
            lines.push_back({nullptr, cart.title_jp});
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Year: "), cart.year});
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Company: "), cart.company});
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Size: "), QString::number(cart.size)});
        *found_size = cart.size;
    } else {
        lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "Can not detected cartridge info\n"), {}});
    }
    return lines;
}

CartInfoReport run_cart_info(USBPortWin* port)
{
    CartInfoReport report;

    DeviceInfo device;
    if (Result query = query_device_confirmed(port, &device); !query.ok()) {
        report.result = std::move(query);
        return report;
    }
    report.device = device;
    report.lines.push_back({QT_TRANSLATE_NOOP("Zorvi", "--Device information--"), {}});
    report.lines.push_back(firmware_line(device));

    // A header that did not arrive whole must not be looked up: its missing part would decide
    // which title (if any) is reported.
    const CardDetection detection = detect_card(port);
    report.detection = detection;
    if (!detection.result.ok()) {
        report.result = detection.result;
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
    return report;
}

} // namespace zorvi
