#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "card/card_detect.h"
#include "device/commands.h"

namespace zorvi {

class USBPortWin;
struct DeviceInfo;

// One console line of a Cart Info report: a label from the program's own wording (translated in
// context "Zorvi" by line_text; null for none) followed by a value that is never translated.
struct ReportLine {
    const char* label = nullptr;
    QString value;
};

// The line in the user's language.
QString line_text(const ReportLine& line);

struct CartInfoReport {
    // Success when the whole report is in `lines`. Otherwise the front end reports the result
    // after `lines` (which then hold at most the device lines): the device query's failure, or
    // the link's when the card could not be read.
    Result result;
    std::vector<ReportLine> lines;
    // The ROM size to preselect: the detected size where the size box has a row for it, else 0
    // (automatic), so no earlier card's size is left selected. Empty when no card could be read.
    std::optional<int> found_size;
    std::optional<CardSystem> found_system; // the detected system, to preselect
    QString found_title;                    // the title table's name for the card, to propose a file name
    std::optional<DeviceInfo> device;       // the reader's answer, when it gave one
    std::optional<CardDetection> detection; // what a look at the card found, when it could look
};

// "Device firmware version: 01.23", as Cart Info and the window's start-up show it.
ReportLine firmware_line(const DeviceInfo& info);

// The cartridge part of a report for a 512-byte header: "--Cartridge information--" and either the
// title lines or the not-found line. Sets *found_size for a card in the title table. run_cart_info
// uses it after a whole header has been read; `zorvi-dump identify` uses it on a dump file.
std::vector<ReportLine> describe_cartridge(const unsigned char* header, std::optional<int>* found_size);

// Cart Info: asks the reader for its firmware version, detects the card (card/card_detect.h),
// looks its 512-byte header up in the title table and reports both. `port` is open and is left
// open (usb_port_win.h).
CartInfoReport run_cart_info(USBPortWin* port);

} // namespace zorvi
