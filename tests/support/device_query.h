#pragma once

#include <ostream>

#include "device/usb_port_win.h"
#include "device/commands.h"

namespace zorvi {

// Messages and results in a test's failure output, in the words a user would read.
inline std::ostream& operator<<(std::ostream& out, const Message& message)
{
    return out << message_text(message).toStdString();
}

inline std::ostream& operator<<(std::ostream& out, const Result& result)
{
    return out << result_word(result.outcome) << ": " << result.reason;
}

} // namespace zorvi

namespace zorvi::test {

// What the front ends do to ask a reader for its firmware: open, query, close.
inline Result open_and_read_device_info(USBPortWin& port, DeviceInfo* info)
{
    Result result = port.open_port();
    if (result.ok())
        result = read_device_info(&port, info);
    port.close_port();
    return result;
}

} // namespace zorvi::test
