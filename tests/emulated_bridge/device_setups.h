#pragma once

#include <string>
#include <vector>

#include "emulated_bridge/emulated_ftdi_chip.h"

namespace zorvi::bridge {

// Reads the devices of a stand-in's configuration text (bridge_control.h describes it): devices
// separated by ';', each a list of KEY=VALUE fields. False on a bad text, the reason on stderr
// after `who` ("emulated USB").
bool parse_device_setups(const std::string& text, std::vector<DeviceSetup>* setups, const char* who);

} // namespace zorvi::bridge
