#include "device/com_backend_windows.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "device/clock.h"
#include "device/com_port_listing_windows.h"
#include "device/system_text_windows.h"

namespace zorvi {

namespace {

using std::chrono::milliseconds;

// Longest single wait of a read: the deadline comes from the Clock, so the read looks at it again
// at least this often.
constexpr milliseconds longest_wait{50};
// A write has no flow control to wait for, so it only stops when the driver or the device is
// stuck; this turns such a stall into a failure instead of a program that hangs. A byte takes
// 10 µs on the line, so the allowance is far beyond any frame's time.
constexpr DWORD write_allowance_ms = 1000;
constexpr DWORD write_allowance_per_byte_ms = 1;

// What a COM port's calls fail with once the device behind it has gone: USB serial drivers
// (FTDI's among them) are known to answer with these after an unplug, and Wine with
// ERROR_NOT_READY once the terminal it maps the port to has been hung up.
bool device_gone(DWORD error)
{
    switch (error) {
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_BAD_COMMAND:
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_NOT_READY: return true;
    default: return false;
    }
}

class ComTransport final : public Transport {
public:
    ComTransport(HANDLE handle, HANDLE owner, Clock& clock) : handle_(handle), owner_(owner), clock_(clock) {}
    ~ComTransport() override
    {
        CloseHandle(handle_);
        if (owner_)
            CloseHandle(owner_);
    }
    ComTransport(const ComTransport&) = delete;
    ComTransport& operator=(const ComTransport&) = delete;

    // packet_payload() stays full-speed: the driver hides the bridge's packets, but the chip still
    // holds an answer's short tail for its latency timer (16 ms on a COM port unless set lower).

    Transfer read(unsigned char* buffer, int count, Clock::TimePoint deadline) override
    {
        if (gone_)
            return {0, failed(Outcome::failure)};
        int got = 0;
        while (got < count) {
            const auto left = std::chrono::ceil<milliseconds>(deadline - clock_.now());
            // Once the deadline has come, one last look takes what has arrived without waiting.
            const DWORD wait = left.count() <= 0 ? 0 : static_cast<DWORD>(std::min(left, longest_wait).count());
            if (!set_read_wait(wait))
                return {got, failed(failure(Outcome::failure))};
            DWORD taken = 0;
            const BOOL done = ReadFile(handle_, buffer + got, static_cast<DWORD>(count - got), &taken, nullptr);
            got += static_cast<int>(taken);
            if (!done)
                return {got, failed(failure(Outcome::failure))};
            if (wait == 0)
                break;
        }
        if (got >= count)
            return {got, success()};
        // A read of a port whose device has gone may just find nothing: whether the port still
        // answers tells a silent reader from one that is no longer there.
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle_, &errors, &status))
            return {got, failed(failure(Outcome::timeout))};
        return {got, failed(Outcome::timeout)};
    }

    Transfer write(const unsigned char* bytes, int count) override
    {
        if (gone_)
            return {0, failed(Outcome::failure)};
        DWORD sent = 0;
        if (count > 0 && !WriteFile(handle_, bytes, static_cast<DWORD>(count), &sent, nullptr))
            return {static_cast<int>(sent), failed(failure(Outcome::send_error))};
        return {static_cast<int>(sent), static_cast<int>(sent) == count ? success() : failed(Outcome::send_error)};
    }

    Transfer waiting() override
    {
        DWORD errors = 0;
        COMSTAT status{};
        if (gone_ || !ClearCommError(handle_, &errors, &status))
            return {0, failed(gone_ ? Outcome::failure : failure(Outcome::failure))};
        return {static_cast<int>(status.cbInQue), success()};
    }

    Result purge() override
    {
        if (gone_ || !PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR))
            return failed(gone_ ? Outcome::failure : failure(Outcome::failure));
        return success();
    }

    bool unplugged() const override { return gone_; }

    // The line's time-outs: a read that waits up to `wait_ms` for its whole count (0: none, it
    // takes what is there), and the write's allowance. Set again only when the wait changes.
    bool set_read_wait(DWORD wait_ms)
    {
        if (wait_ms == read_wait_ms_)
            return true;
        COMMTIMEOUTS timeouts{};
        // MAXDWORD with no total: return at once with what has arrived.
        timeouts.ReadIntervalTimeout = wait_ms == 0 ? MAXDWORD : 0;
        timeouts.ReadTotalTimeoutConstant = wait_ms;
        timeouts.WriteTotalTimeoutMultiplier = write_allowance_per_byte_ms;
        timeouts.WriteTotalTimeoutConstant = write_allowance_ms;
        if (!SetCommTimeouts(handle_, &timeouts))
            return false;
        read_wait_ms_ = wait_ms;
        return true;
    }

private:
    // How a failed call ends: the device went away (noted for unplugged()), or `otherwise`.
    Outcome failure(Outcome otherwise)
    {
        if (device_gone(GetLastError()))
            gone_ = true;
        return gone_ ? Outcome::failure : otherwise;
    }

    HANDLE handle_;
    HANDLE owner_; // the port's mutex (see claim_port); null when Windows would not make one
    Clock& clock_;
    DWORD read_wait_ms_ = MAXDWORD; // none set yet
    bool gone_ = false;
};

Result cannot_open(Message why)
{
    return failed(Outcome::device_open_error, std::move(why));
}

// The reader's line, set once on open: 1,000,000 baud 8N1, binary, no handshake of any kind and
// nothing the driver would replace, drop or stop at.
bool configure_line(HANDLE handle)
{
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(handle, &line))
        return false;
    line.BaudRate = link_baud_rate;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutxCtsFlow = FALSE;
    line.fOutxDsrFlow = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE; // held on, as a kernel tty leaves it, never a handshake
    line.fRtsControl = RTS_CONTROL_ENABLE;
    line.fDsrSensitivity = FALSE;
    line.fTXContinueOnXoff = TRUE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE; // zero bytes are data
    // A line error (an overrun) must not stop every later read until it is cleared: the link's
    // own checks find the bytes it cost.
    line.fAbortOnError = FALSE;
    return SetCommState(handle, &line) != 0;
}

// The port `com:` alone means: the one FTDI port, else the one port, else none.
Expected<std::string> the_only_port()
{
    const std::vector<SerialPortInfo> ports = list_com_ports();
    std::vector<std::string> ftdi;
    QStringList names;
    for (const SerialPortInfo& port : ports) {
        names << qtext(port.path);
        if (port.usb_ids_known && port.vendor_id == 0x0403) // FTDI's USB vendor id
            ftdi.push_back(port.path);
    }
    if (ftdi.size() == 1)
        return ftdi.front();
    if (ports.size() == 1)
        return ports.front().path;
    if (ports.empty())
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "No COM port found: is the reader plugged in?"), {}});
    return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "There are %1 COM ports (%2): name the reader's, e.g. "
                                                   "com:%3. zorvi-dump list shows them."),
                        {QString::number(ports.size()), names.join(QStringLiteral(", ")), names.front()}});
}

} // namespace

namespace {

// Why the COM port `name` did not open, from CreateFile's error.
Message open_problem(const QString& port, DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
        return {QT_TRANSLATE_NOOP("Zorvi", "No such port: %1. Is the reader plugged in?"), {port}};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return {QT_TRANSLATE_NOOP("Zorvi", "%1 is busy: another program has it open."), {port}};
    default: return {QT_TRANSLATE_NOOP("Zorvi", "Could not open %1: %2"), {port, windows_error_text(error)}};
    }
}

// A port opened for this process alone: its handle, and the mutex named after it.
struct ClaimedPort {
    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE owner = nullptr;
};

Expected<ClaimedPort> claim_port(const QString& port)
{
    // The \\.\ form reaches every port, COM10 and above too.
    const std::wstring path = L"\\\\.\\" + port.toStdWString();
    ClaimedPort claimed;
    claimed.handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (claimed.handle == INVALID_HANDLE_VALUE)
        return cannot_open(open_problem(port, GetLastError()));
    // Windows' serial drivers let one program at a time open a port; Wine and some virtual port
    // drivers let anyone in, and two copies of this program would mix their frames on one line.
    // A mutex named after the port keeps them apart (Windows drops it with a process that dies).
    const std::wstring owner_name = L"Local\\zorvi-dumper-" + port.toUpper().toStdWString();
    claimed.owner = CreateMutexW(nullptr, FALSE, owner_name.c_str());
    if (claimed.owner && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(claimed.owner);
        CloseHandle(claimed.handle);
        return cannot_open(open_problem(port, ERROR_SHARING_VIOLATION));
    }
    return claimed;
}

} // namespace

Message com_port_problem(const std::string& name)
{
    const Expected<ClaimedPort> claimed = claim_port(qtext(name));
    if (!claimed)
        return claimed.result.reason;
    CloseHandle(claimed->handle);
    if (claimed->owner)
        CloseHandle(claimed->owner);
    return {};
}

Expected<std::unique_ptr<Transport>> open_com_transport(const std::string& name, Clock& clock)
{
    const QString port = qtext(name);
    const Expected<ClaimedPort> claimed = claim_port(port);
    if (!claimed)
        return claimed.result;
    const HANDLE handle = claimed->handle;
    auto transport = std::make_unique<ComTransport>(handle, claimed->owner, clock); // closes both
    DCB probe{};
    probe.DCBlength = sizeof probe;
    if (GetFileType(handle) != FILE_TYPE_CHAR || !GetCommState(handle, &probe))
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "%1 is not a serial port."), {port}});
    if (!configure_line(handle))
        return cannot_open({QT_TRANSLATE_NOOP("Zorvi", "Could not set %1 to 1,000,000 baud 8N1: %2"),
                            {port, windows_error_text(GetLastError())}});
    if (!transport->set_read_wait(0))
        return cannot_open(
            {QT_TRANSLATE_NOOP("Zorvi", "Could not set up %1: %2"), {port, windows_error_text(GetLastError())}});
    return std::unique_ptr<Transport>(std::move(transport));
}

Expected<std::string> parse_com_address(std::optional<std::string_view> rest)
{
    if (!rest || rest->empty())
        return std::string();
    const std::string name(*rest);
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "COM" + name;
    if (name.find_first_of("\\/:") != std::string::npos)
        return failed(Outcome::failure,
                      {QT_TRANSLATE_NOOP("Zorvi", "The address \"%1\" names no COM port: write it as com:COM5."),
                       {qtext("com:" + name)}});
    return name;
}

std::string com_address(const std::string& name)
{
    return "com:" + name;
}

DeviceBackend com_backend()
{
    DeviceBackend backend;
    backend.scheme = "com";
    backend.forms = {{"com", ""}, {"com:PORT", "the only, or this, COM port, e.g. com:COM5"}};
    backend.open = [](std::optional<std::string_view> rest, Clock& clock) -> Expected<TransportOpener> {
        auto name = parse_com_address(rest);
        if (!name)
            return name.result;
        return TransportOpener([name = std::move(*name), &clock]() -> Expected<std::unique_ptr<Transport>> {
            if (!name.empty())
                return open_com_transport(name, clock);
            const Expected<std::string> only = the_only_port();
            if (!only)
                return only.result;
            return open_com_transport(*only, clock);
        });
    };
    return backend;
}

} // namespace zorvi
