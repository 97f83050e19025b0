#pragma once

#include <iosfwd>
#include <vector>

#include "device/ftdi_bus_listing.h"
#include "device/serial_port_listing.h"

namespace zorvi::cli {

// What `zorvi-dump list` prints: each reader with the address that chooses it, or that there is
// none. A libftdi failure goes to `err`; the serial ports are listed all the same.
void print_reader_list(const FtdiBridgeList& ftdi, const std::vector<SerialPortInfo>& ports, std::ostream& out,
                       std::ostream& err);
// The same as one JSON object: {"ftdi_bridges": [...], "serial_ports": [...]}.
void print_reader_list_json(const FtdiBridgeList& ftdi, const std::vector<SerialPortInfo>& ports, std::ostream& out);

} // namespace zorvi::cli
