#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "card/card_detect.h"
#include "device/commands.h"

namespace zorvi {

class AbstractPort;
struct DeviceInfo;

// One console line of a Cart Info report: a label from the program's own wording (translated by
// the front end in context "Gui"; null for none) followed by a value that is never translated.
struct ReportLine {
    const char* label = nullptr;
    QString value;
};

struct CartInfoReport {
    // 1 when the whole report is in `lines`. Any other value is a result code the front end
    // reports after `lines` (which then hold at most the device lines): the device query's
    // failure, or -8 / -1 when the header could not be read whole.
    int result = 0;
    std::string reason; // for a failure: what did not answer, or why the link failed ("" if unknown)
    std::vector<ReportLine> lines;
    // The ROM size to preselect: the detected size where the size box has a row for it, else 0
    // (automatic), so no earlier card's size is left selected. Empty when no card could be read.
    std::optional<int> found_size;
    std::optional<CardSystem> found_system; // the detected system, to preselect
    QString found_title;                    // the title table's name for the card, to propose a file name
    std::optional<DeviceInfo> device;       // the reader's answer, when it gave one
    std::optional<CardDetection> detection; // what a look at the card found, when it could look
};

// The firmware version as the reports show it after their label: " 01.23".
QString firmware_version_text(const DeviceInfo& info);

// The cartridge part of a report for a 512-byte header: "--Cartridge information--" and either the
// title lines or the not-found line. Sets *found_size for a card in the title table. run_cart_info
// uses it after a whole header has been read; `zorvi-dump identify` uses it on a dump file.
std::vector<ReportLine> describe_cartridge(const unsigned char* header, std::optional<int>* found_size);

// Cart Info: asks the reader for its firmware version, detects the card (card/card_detect.h),
// looks its 512-byte header up in the title table and reports both. Leaves the port closed
// (except when the port could not be opened).
CartInfoReport run_cart_info(AbstractPort* port);

} // namespace zorvi
