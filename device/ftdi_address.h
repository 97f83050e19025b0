#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_backend.h"
#include "device/result.h"

namespace zorvi {

// Which bridge an "ftdi" address picks: the index-th one found (ftdi, ftdi:N), or the one that
// reports this serial number (ftdi:serial=XXXX), so that a reader keeps its address whatever else
// is plugged in. The same on every system, whichever library reaches the bridge (libftdi on
// Linux, FTDI's D2XX on Windows), so the help and the completion mean the same everywhere.
struct FtdiSelector {
    int index = 0;
    std::string serial; // empty: by index
};

// Parses what follows "ftdi:" (nothing when the address is just "ftdi").
Expected<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest);

// The forms of "ftdi" addresses, as the help and the completion show them.
std::vector<AddressForm> ftdi_address_forms();

// The "ftdi" backend entry, whichever library carries it (libftdi on Linux, D2XX on Windows):
// the address read here, the bridge opened by `open`.
using FtdiTransportOpen = Expected<std::unique_ptr<Transport>> (*)(const FtdiSelector& which, Clock& clock);
DeviceBackend ftdi_scheme_backend(FtdiTransportOpen open);

// Why no bridge matches `which` among the `found` listed. `unreadable` counts those whose serial
// number could not be asked for, for lack of rights, when `which` asks for a serial number.
Result no_such_ftdi_device(const FtdiSelector& which, int found, int unreadable = 0);

// The addresses that reach one bridge: "ftdi:2", "ftdi:serial=A50285BI".
std::string ftdi_address(int index);
std::string ftdi_serial_address(const std::string& serial);

} // namespace zorvi
