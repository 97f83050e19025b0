#pragma once

// The reader through FTDI's D2XX library on Windows ("ftdi:", "ftdi:N", "ftdi:serial=XXXX", as
// the libftdi backend reads them on Linux). Windows only.
#include <memory>

#include "device/device_backend.h"
#include "device/ftdi_address.h"
#include "device/transport.h"

namespace zorvi {

class Clock;

// Opens the chosen bridge through ftd2xx.dll and sets the reader's line on it.
Expected<std::unique_ptr<Transport>> open_d2xx_transport(const FtdiSelector& which, Clock& clock);

// The backend entry for "ftdi", "ftdi:N" and "ftdi:serial=XXXX" on Windows.
DeviceBackend d2xx_backend();

// Why the bridge cannot be opened while another program holds it (D2XX and the bridge's COM
// port exclude each other), for the open and the listing alike.
Message d2xx_busy_words();

} // namespace zorvi
