#include "cli/device_port.h"

#include <ostream>

#include "device/clock.h"
#include "device/device_address.h"

namespace zorvi::cli {

std::unique_ptr<USBPortWin> make_port(const std::optional<std::string>& device, std::ostream& err)
{
    const std::string address = choose_device_address(device);
    auto opener = parse_device_address(address, system_clock());
    if (!opener) {
        // The reason names the address itself.
        err << "zorvi-dump: " << message_text(opener.result.reason).toStdString() << '\n';
        return nullptr;
    }
    return std::make_unique<USBPortWin>(std::move(*opener), &system_clock());
}

} // namespace zorvi::cli
