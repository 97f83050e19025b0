#include "cli/help_texts.h"

namespace zorvi::cli {

namespace {

constexpr const char* device_option =
    "  --device ADDRESS   the reader (default: $ZORVI_DEVICE, else ftdi):\n"
    "                       ftdi, ftdi:N        the first, or Nth (from 0), FTDI bridge\n"
    "                       ftdi:serial=XXXX    the FTDI bridge with this serial number\n"
    "                       tty:PATH            a serial port, e.g. tty:/dev/ttyUSB0\n"
    "                       sim:[OPTIONS]       the built-in reader model\n"
    "                     zorvi-dump list shows the readers that are connected.\n";

std::string with_device_option(const char* text)
{
    return std::string(text) + device_option;
}

const std::string info_help = with_device_option(
    "Usage: zorvi-dump [--device ADDRESS] info\n"
    "\n"
    "Shows the reader's firmware version, then identifies the inserted card by its first\n"
    "512 bytes: title, Japanese title, year, publisher and ROM size.\n"
    "\n");

const std::string read_help = with_device_option(
    "Usage: zorvi-dump [--device ADDRESS] read [--size SIZE] [--force] FILE\n"
    "\n"
    "Dumps the inserted card into FILE, the name used as given. Progress goes to stderr when\n"
    "it is a terminal; Ctrl-C stops after the current block. At the end: the result, then the\n"
    "file's size and CRC-32.\n"
    "\n"
    "  --size SIZE        auto (default: 2560 KB), 32K, 128K, 256K, 384K, 512K, 768K, 1024K or\n"
    "                     2560K\n"
    "  --force            overwrite FILE if it exists (never done without it)\n");

constexpr const char* identify_help =
    "Usage: zorvi-dump identify FILE\n"
    "\n"
    "Identifies a dump file by its first 512 bytes and shows its size and CRC-32.\n"
    "Exit status 1 when the card is not known.\n";

constexpr const char* list_help =
    "Usage: zorvi-dump list [--json]\n"
    "\n"
    "Lists the readers that are connected, with the address to choose each:\n"
    "FTDI bridges on the USB bus (vendor 0403), seen through libftdi, with bus, port, USB ids,\n"
    "description, serial number and whether you may open them; and the kernel's serial ports\n"
    "/dev/ttyUSB* with the USB ids of the device behind them.\n"
    "Exit status 1 when there is no reader.\n"
    "\n"
    "  --json             print the list as JSON\n";

constexpr const char* help_help =
    "Usage: zorvi-dump help [COMMAND]\n"
    "\n"
    "Shows the help of COMMAND (info, read, identify, list), or of the whole program.\n";

} // namespace

const char* command_help(const std::string& command)
{
    if (command == "info")
        return info_help.c_str();
    if (command == "read")
        return read_help.c_str();
    if (command == "identify")
        return identify_help;
    if (command == "list")
        return list_help;
    if (command == "help")
        return help_help;
    return nullptr;
}

} // namespace zorvi::cli
