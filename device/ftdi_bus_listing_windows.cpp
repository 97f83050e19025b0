// The listing of FTDI bridges on Windows, from FTDI's D2XX library: the bridges "ftdi:N" counts,
// in the same order (device/ftdi_bus_listing.h).
#include "device/ftdi_bus_listing.h"

#include <cstring>

#include "device/d2xx_backend_windows.h"
#include "device/d2xx_library_windows.h"

namespace zorvi {

const char* ftdi_bridge_library()
{
    return "D2XX";
}

FtdiBridgeList list_ftdi_bridges()
{
    const auto library = d2xx_library();
    if (!library)
        return failed(Outcome::failure, library.result.reason);
    const auto nodes = list_d2xx_devices(**library);
    if (!nodes)
        return failed(Outcome::failure, nodes.result.reason);
    std::vector<FtdiBridgeInfo> bridges;
    for (std::size_t i = 0; i < nodes->size(); ++i) {
        const d2xx::DeviceListInfoNode& node = (*nodes)[i];
        FtdiBridgeInfo bridge;
        bridge.index = static_cast<int>(i);
        // D2XX gives no bus number, only its location id of the port the bridge sits in.
        bridge.port_path = QStringLiteral("location 0x%1").arg(node.LocId, 0, 16).toStdString();
        bridge.vendor_id = static_cast<std::uint16_t>(node.ID >> 16);
        bridge.product_id = static_cast<std::uint16_t>(node.ID & 0xFFFF);
        bridge.description = std::string(node.Description, strnlen(node.Description, sizeof node.Description));
        bridge.serial = std::string(node.SerialNumber, strnlen(node.SerialNumber, sizeof node.SerialNumber));
        bridge.may_open = !(node.Flags & d2xx::flag_opened);
        if (!bridge.may_open)
            bridge.problem = d2xx_busy_words();
        bridges.push_back(std::move(bridge));
    }
    return bridges;
}

} // namespace zorvi
