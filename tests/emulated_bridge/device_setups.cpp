#include "emulated_bridge/device_setups.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zorvi::bridge {

namespace {

std::string field(const std::string& text, const std::string& key, bool* found)
{
    std::istringstream fields(text);
    std::string item;
    while (fields >> item) {
        if (item.rfind(key + "=", 0) == 0) {
            *found = true;
            return item.substr(key.size() + 1);
        }
    }
    *found = false;
    return {};
}

} // namespace

bool parse_device_setups(const std::string& text, std::vector<DeviceSetup>* setups, const char* who)
{
    std::stringstream devices(text);
    std::string one;
    int port = 1;
    while (std::getline(devices, one, ';')) {
        if (one.find_first_not_of(" \t") == std::string::npos)
            continue;
        DeviceSetup setup;
        bool found = false;
        setup.kind = find_chip_kind(field(one, "chip", &found));
        if (!setup.kind) {
            std::fprintf(stderr, "%s: no known chip in \"%s\" (chip=ft232r or chip=ft232h)\n", who, one.c_str());
            return false;
        }
        setup.serial = field(one, "serial", &found);
        setup.description = field(one, "description", &found);
        setup.sim_options = field(one, "sim", &found);
        const std::string fault = field(one, "fault", &found);
        setup.no_permission = fault == "access";
        setup.busy = fault == "busy";
        if (found && !setup.no_permission && !setup.busy) {
            std::fprintf(stderr, "%s: unknown fault \"%s\"\n", who, fault.c_str());
            return false;
        }
        const std::string bus_number = field(one, "bus", &found);
        setup.bus = found ? std::atoi(bus_number.c_str()) : 1;
        const std::string port_number = field(one, "port", &found);
        setup.port = found ? std::atoi(port_number.c_str()) : port;
        ++port;
        setups->push_back(std::move(setup));
    }
    return true;
}

} // namespace zorvi::bridge
