#include "app/bram_thread.h"

#include "device/usb_port_win.h"

namespace zorvi {

void BramThread::run()
{
    cancel_requested = false;
    outcome = BramOutcome();
    // The port is the thread's for the session: opened here, closed here (usb_port_win.h).
    if (Result opened = port->open_port(); !opened.ok()) {
        port->close_port();
        outcome.result = std::move(opened);
        emit ended();
        return;
    }
    BramCallbacks callbacks;
    callbacks.progress = [this](BramPhase phase, int done, int total) {
        emit progress(phase == BramPhase::writing, done, total);
    };
    outcome = run_bram_session(port, request, callbacks, cancel_requested);
    port->close_port();
    emit ended();
}

} // namespace zorvi
