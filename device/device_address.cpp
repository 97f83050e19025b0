#include "device/device_address.h"

#include <cstdlib>

namespace zorvi {

Expected<TransportOpener> parse_device_address(std::string_view text, Clock& clock, const DeviceBackendTable& table)
{
    const QString forms = QString::fromStdString(describe_address_forms(table));
    if (text.empty())
        return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "No device address given: use %1."), {forms}});
    const auto colon = text.find(':');
    const std::string_view scheme = text.substr(0, colon);
    std::optional<std::string_view> rest;
    if (colon != std::string_view::npos)
        rest = text.substr(colon + 1);
    for (const DeviceBackend& backend : table) {
        if (backend.scheme == scheme)
            return backend.open(rest, clock);
    }
    return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "Unknown device address \"%1\": use %2."),
                                     {QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), forms}});
}

std::string choose_device_address(const std::optional<std::string>& explicit_address)
{
    if (explicit_address)
        return *explicit_address;
    if (const char* from_environment = std::getenv(device_environment_variable); from_environment && *from_environment)
        return from_environment;
    return default_device_address;
}

} // namespace zorvi
