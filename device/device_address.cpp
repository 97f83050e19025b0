#include "device/device_address.h"

#include <cstdlib>

namespace zorvi {

std::optional<FtOpener> parse_device_address(std::string_view text, Clock& clock, std::string* error,
                                             const DeviceBackendTable& table)
{
    std::string reason;
    if (text.empty()) {
        reason = "No device address given: use " + describe_address_forms(table) + ".";
    } else {
        const auto colon = text.find(':');
        const std::string_view scheme = text.substr(0, colon);
        std::optional<std::string_view> rest;
        if (colon != std::string_view::npos)
            rest = text.substr(colon + 1);
        for (const DeviceBackend& backend : table) {
            if (backend.scheme == scheme)
                return backend.open(rest, clock, error);
        }
        reason = "Unknown device address \"" + std::string(text) + "\": use " + describe_address_forms(table) + ".";
    }
    if (error)
        *error = std::move(reason);
    return std::nullopt;
}

std::string choose_device_address(const std::optional<std::string>& explicit_address)
{
    if (explicit_address)
        return *explicit_address;
    if (const char* from_environment = std::getenv(device_environment_variable);
        from_environment && *from_environment)
        return from_environment;
    return default_device_address;
}

} // namespace zorvi
