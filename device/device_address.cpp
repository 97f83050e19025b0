#include "device/device_address.h"

#include <cstdlib>

#include "device/ftdi_backend.h"

namespace zorvi {

namespace {

constexpr std::string_view address_forms = "ftdi, ftdi:N, ftdi:serial=XXXX, tty:PATH, sim: or sim:OPTIONS";

std::optional<DeviceAddress> fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return std::nullopt;
}

} // namespace

std::optional<DeviceAddress> parse_device_address(std::string_view text, std::string* error)
{
    DeviceAddress address;
    address.text = std::string(text);

    if (text.empty())
        return fail(error, "No device address given: use " + std::string(address_forms) + ".");

    const auto colon = text.find(':');
    const std::string_view scheme = text.substr(0, colon);
    const bool has_rest = colon != std::string_view::npos;
    const std::string_view rest = has_rest ? text.substr(colon + 1) : std::string_view{};

    if (scheme == "ftdi") {
        // The part after "ftdi:" belongs to the ftdi backend.
        const auto which = parse_ftdi_selector(has_rest ? std::optional(rest) : std::nullopt, error);
        if (!which)
            return std::nullopt;
        address.kind = DeviceAddress::Kind::ftdi;
        address.index = which->index;
        address.serial = which->serial;
        return address;
    }
    if (scheme == "tty") {
        if (rest.empty())
            return fail(error, "The address \"" + address.text +
                                   "\" names no serial port: write it as tty:/dev/ttyUSB0.");
        address.kind = DeviceAddress::Kind::tty;
        address.path = std::string(rest);
        return address;
    }
    if (scheme == "sim") {
        address.kind = DeviceAddress::Kind::sim;
        address.options = std::string(rest);
        return address;
    }
    return fail(error, "Unknown device address \"" + address.text + "\": use " + std::string(address_forms) + ".");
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
