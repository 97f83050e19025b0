#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/ft_device.h"

namespace zorvi {

class Clock;

// Opens the bridge an address names, once per call (a port opens it again after each close).
using FtOpener = std::function<FtOpenResult()>;

// One way of reaching a reader, picked by the scheme before the first ':' of a device address.
// Each backend reads the rest of the address itself, so a new form of address touches only its
// own backend.
struct DeviceBackend {
    std::string scheme; // "ftdi"
    std::vector<std::string> forms; // the address forms, for messages: {"ftdi", "ftdi:N"}
    // Reads the part after "scheme:" (nothing when the address is the bare scheme) and returns
    // the opener for it, or nothing with the reason in *error. Opens nothing yet.
    std::function<std::optional<FtOpener>(std::optional<std::string_view> rest, Clock& clock, std::string* error)>
        open;
    std::string help; // one line: what the address reaches
};

using DeviceBackendTable = std::vector<DeviceBackend>;

// The backends this process offers, in the order its messages list them. Each program fills it
// once at start-up, before it opens a port; the device layer brings ftdi and tty, others come
// from outside (the reader model, say).
DeviceBackendTable& device_backends();

// "ftdi, ftdi:N, tty:PATH, sim: or sim:OPTIONS" for the backends in `table`.
std::string describe_address_forms(const DeviceBackendTable& table);

} // namespace zorvi
