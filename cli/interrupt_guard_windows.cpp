#include "cli/interrupt_guard.h"

#include <windows.h>

namespace zorvi::cli {

namespace {

// Windows calls this on a thread of its own for each console event.
BOOL WINAPI on_console_event(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (!interrupt_requested.exchange(true))
            return TRUE;
        InterruptGuard::say_last_words();
        // The exit code Windows gives a program that Ctrl-C ended.
        ExitProcess(STATUS_CONTROL_C_EXIT);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // Windows ends the process as soon as this returns, and a few seconds after the event in
        // any case: the time left goes to the operation's own ending, which ends the process
        // when it is done (files closed, the part file under its name).
        interrupt_requested.store(true);
        Sleep(INFINITE);
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

void InterruptGuard::catch_interrupts()
{
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

void InterruptGuard::release_interrupts()
{
    SetConsoleCtrlHandler(on_console_event, FALSE);
}

} // namespace zorvi::cli
