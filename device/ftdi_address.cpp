#include "device/ftdi_address.h"

#include <charconv>

namespace zorvi {

Expected<FtdiSelector> parse_ftdi_address(std::optional<std::string_view> rest)
{
    FtdiSelector which;
    // "ftdi:" is the first device, as "sim:" is the default model.
    if (!rest || rest->empty())
        return which;
    constexpr std::string_view serial_key = "serial=";
    if (rest->starts_with(serial_key)) {
        which.serial = std::string(rest->substr(serial_key.size()));
        if (which.serial.empty())
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi",
                                             "No serial number after \"ftdi:serial=\": write it as "
                                             "ftdi:serial=A50285BI (zorvi-dump list shows the serial numbers)."),
                           {}});
        return which;
    }
    int index = -1;
    const auto [end, ec] = std::from_chars(rest->data(), rest->data() + rest->size(), index);
    if (ec != std::errc{} || end != rest->data() + rest->size() || index < 0)
        return failed(Outcome::failure,
                      {QT_TRANSLATE_NOOP("Zorvi", "Bad FTDI device number in \"ftdi:%1\": write ftdi:0 for the first "
                                                  "device, ftdi:1 for the second, or ftdi:serial=XXXX."),
                       {QString::fromUtf8(rest->data(), static_cast<qsizetype>(rest->size()))}});
    which.index = index;
    return which;
}

std::vector<AddressForm> ftdi_address_forms()
{
    return {{"ftdi", ""},
            {"ftdi:N", "the first, or Nth (from 0), FTDI bridge"},
            {"ftdi:serial=XXXX", "the FTDI bridge with this serial number"}};
}

Result no_such_ftdi_device(const FtdiSelector& which, int found, int unreadable)
{
    const auto not_found = [](Message why) { return failed(Outcome::device_open_error, std::move(why)); };
    if (found == 0)
        return not_found({QT_TRANSLATE_NOOP("Zorvi", "No FTDI device found: is the reader plugged in?"), {}});
    if (which.serial.empty())
        return not_found({QT_TRANSLATE_NOOP("Zorvi", "No FTDI device number %1: only %2 found (numbers start at 0)"),
                          {QString::number(which.index), QString::number(found)}});
    const QStringList args{QString::fromStdString(which.serial), QString::number(found), QString::number(unreadable)};
    if (unreadable > 0)
        return not_found({QT_TRANSLATE_NOOP("Zorvi", "No FTDI device with serial number %1 among the %2 found; "
                                                     "%3 could not be asked for theirs (no permission: install "
                                                     "the udev rule or join the plugdev group). zorvi-dump list "
                                                     "shows the readers."),
                          args});
    return not_found({QT_TRANSLATE_NOOP("Zorvi", "No FTDI device with serial number %1 among the %2 found. "
                                                 "zorvi-dump list shows the readers."),
                      args.mid(0, 2)});
}

std::string ftdi_address(int index)
{
    return "ftdi:" + std::to_string(index);
}

std::string ftdi_serial_address(const std::string& serial)
{
    return "ftdi:serial=" + serial;
}

DeviceBackend ftdi_scheme_backend(FtdiTransportOpen open)
{
    DeviceBackend backend;
    backend.scheme = "ftdi";
    backend.forms = ftdi_address_forms();
    backend.open = [open](std::optional<std::string_view> rest, Clock& clock) -> Expected<TransportOpener> {
        const auto selector = parse_ftdi_address(rest);
        if (!selector)
            return selector.result;
        return TransportOpener([open, selector = *selector, &clock] { return open(selector, clock); });
    };
    return backend;
}

} // namespace zorvi
