#pragma once

// What a test can ask of the stand-in for ftd2xx.dll (ftd2xx_stand_in.cpp) beyond D2XX's own
// functions; it finds them with GetProcAddress in the loaded DLL.
//
// The bridges come from the environment variable ZORVI_D2XX_STAND_IN, read when a D2XX function
// is first called, or from zorvi_d2xx_configure(): the text the emulated USB bridge takes
// (emulated_bridge/bridge_control.h), e.g.
//   "chip=ft232r serial=ZR01 sim=card=256K; chip=ft232h serial=ZR02 sim=card=384K,unplug-after=40"
// fault=busy shows the bridge as open in another program (D2XX then refuses to open it).

// Replaces the bridges (none may be open). 0 on success, -1 on a bad text (the reason on stderr).
using ZorviD2xxConfigure = int (*)(const char* text);
// The bridge with this serial number leaves the bus. 0 on success, -1 when there is none.
using ZorviD2xxUnplug = int (*)(const char* serial);

struct ZorviD2xxLine {
    unsigned long baud;           // what the divisor the stand-in sent gives on this chip
    unsigned short line_property; // bits 0-7 word length, 8-10 parity (0 none), 11-12 stop bits (0 one)
    unsigned short handshake;     // 0 none, 0x100 RTS/CTS, ...
    int latency_ms;
    unsigned long in_transfer_size; // the driver's USB request size (FT_SetUSBParameters)
};
// The line as the host last set it on the bridge with this serial number; -1 when there is none.
using ZorviD2xxLineOf = int (*)(const char* serial, ZorviD2xxLine* out);
