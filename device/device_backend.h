#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/transport.h"

namespace zorvi {

class Clock;

// One form of address a backend reads, as the help and the messages write it.
struct AddressForm {
    std::string form;    // "ftdi:serial=XXXX": placeholders in capitals, an optional part in [ ]
    std::string reaches; // "the FTDI bridge with this serial number"; empty when the next form's
                         // words say it for both ("ftdi" beside "ftdi:N")
};

// One way of reaching a reader, picked by the scheme before the first ':' of a device address.
// Each backend reads the rest of the address itself, so a new form of address touches only its
// own backend; the programs' help, messages and completion take the forms from here.
struct DeviceBackend {
    std::string scheme; // "ftdi"
    std::vector<AddressForm> forms;
    // Reads the part after "scheme:" (nothing when the address is the bare scheme) and returns
    // the opener for it, or the reason there is none. Opens nothing yet.
    std::function<Expected<TransportOpener>(std::optional<std::string_view> rest, Clock& clock)> open;
};

using DeviceBackendTable = std::vector<DeviceBackend>;

// The backends this process offers, in the order its messages list them. Each program fills it
// once at start-up, before it opens a port; the device layer brings ftdi and tty, others come
// from outside (the reader model, say).
DeviceBackendTable& device_backends();

// "ftdi, ftdi:N, tty:PATH or sim:[OPTIONS]" for the backends in `table`.
std::string describe_address_forms(const DeviceBackendTable& table = device_backends());

// The help's lines, one per thing an address reaches: {"ftdi, ftdi:N", "the first, or Nth ..."}.
std::vector<std::pair<std::string, std::string>> address_help_lines(
    const DeviceBackendTable& table = device_backends());

// What a shell completes an address from: each form up to its first placeholder, once each
// ("ftdi", "ftdi:", "ftdi:serial=", "tty:", "sim:").
std::vector<std::string> address_completions(const DeviceBackendTable& table = device_backends());

} // namespace zorvi
