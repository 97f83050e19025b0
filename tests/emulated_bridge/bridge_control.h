#pragma once

// What a test or benchmark that links the emulated bridge (in place of libusb-1.0) can ask of it
// beyond libusb's own functions.
//
// The devices come from the environment variable ZORVI_EMULATED_USB, read when libusb is first
// used, or from zorvi_bridge_configure(): devices separated by ';', each a list of KEY=VALUE
// fields separated by spaces:
//   chip=ft232r|ft232h   the chip (FT232R: 64-byte packets; FT232H: 512-byte packets)
//   serial=TEXT          the USB serial number
//   description=TEXT     the product string (default: the chip's own)
//   sim=OPTIONS          the reader model behind the chip, as after "sim:" (link timing is always on)
//   fault=access|busy    libusb_open is refused (no permission) / the interface is claimed elsewhere
//   bus=N port=N         where it sits on the USB
// Example: "chip=ft232r serial=ZR01 sim=card=256K; chip=ft232h serial=ZR02 sim=card=384K".

#include <cstdint>

#define ZORVI_BRIDGE_API extern "C" __attribute__((visibility("default")))

// Replaces the devices (none may be open). 0 on success, -1 on a bad text (the reason on stderr).
ZORVI_BRIDGE_API int zorvi_bridge_configure(const char* text);
// Unplugs the device with this serial number: everything fails with LIBUSB_ERROR_NO_DEVICE from
// then on. 0 on success, -1 when there is no such device.
ZORVI_BRIDGE_API int zorvi_bridge_unplug(const char* serial);

// For the next `milliseconds` no thread handles libusb's events: completed transfers wait, as
// they do while the thread that would take them is kept off the processor by a busy machine.
ZORVI_BRIDGE_API void zorvi_bridge_hold_events(int milliseconds);
// The same until zorvi_bridge_release_events(): a test holds the thread for as long as it takes
// something to happen on the bus (the pending transfers to run out), not for a length of time.
ZORVI_BRIDGE_API void zorvi_bridge_hold_events_until_released();
ZORVI_BRIDGE_API void zorvi_bridge_release_events();

struct ZorviBridgeCounters {
    long in_transfers; // bulk IN packets sent to the host
    long status_only;  // ... that carried only the two status bytes
    long data_bytes_in;
    long data_bytes_out;
    long overruns;           // bytes lost to a full receive buffer
    double chip_cpu_seconds; // processor time of the emulation's own thread
    long in_pending;         // bulk IN transfers submitted and not yet completed, at this moment
};
// The counts of the device with this serial number; -1 when there is none.
ZORVI_BRIDGE_API int zorvi_bridge_counters(const char* serial, ZorviBridgeCounters* out);

struct ZorviBridgeLine {
    unsigned long baud;           // what the baud divisor the host set gives on this chip
    unsigned short line_property; // the data request's value: bits 0-7 word length, 8-10 parity
                                  // (0 none), 11-12 stop bits (0 one), 14 break
    unsigned short handshake;     // the flow-control request's mode: 0 none, 0x100 RTS/CTS, ...
    int latency_ms;
};
// The line as the host last set it on the device with this serial number; -1 when there is none.
ZORVI_BRIDGE_API int zorvi_bridge_line(const char* serial, ZorviBridgeLine* out);

struct ZorviBridgeCommand {
    unsigned char command; // 0x04 device info, 0xA0 block read, 0xA1 byte write
    unsigned long length;
    unsigned long address;
    double at_seconds; // when the reader had the whole frame, on the steady clock
};
// The first `max` commands the reader behind this device received since it was configured, in
// order; returns how many there were in all, or -1 when there is no such device.
ZORVI_BRIDGE_API long zorvi_bridge_commands(const char* serial, ZorviBridgeCommand* out, long max);
