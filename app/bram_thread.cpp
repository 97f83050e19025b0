#include "app/bram_thread.h"

#include "device/abstract_port.h"
#include "device/result_codes.h"

namespace zorvi {

void BramThread::run()
{
    cancel_requested = false;
    outcome = BramOutcome();
    open_error.clear();
    if (!port->open_port()) {
        open_error = port->open_error();
        port->close_port();
        outcome.result = result_device_open_error;
        emit finished_with(outcome.result);
        return;
    }
    BramCallbacks callbacks;
    callbacks.progress = [this](BramPhase phase, int done, int total) {
        emit progress(phase == BramPhase::writing, done, total);
    };
    outcome = run_bram_session(port, request, callbacks, cancel_requested);
    emit finished_with(outcome.result);
}

} // namespace zorvi
