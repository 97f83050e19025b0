#pragma once

#include "device/result.h"

namespace zorvi {

class USBPortWin;
struct DeviceInfo;

// The reader's device query, asked until two answers agree, with nothing left on the line after
// each: the firmware version is stated as a fact (Cart Info, `info`, the report), so one answer
// that a stray byte shifted or a flipped bit changed must not decide it. `port` is open and
// stays open. Success with *info set; the device query's own failure when the reader answered
// with a status byte or not at all; a failure when the answers never agreed.
Result query_device_confirmed(USBPortWin* port, DeviceInfo* info);

} // namespace zorvi
