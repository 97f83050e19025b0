#include "app/read_flash_thread.h"

namespace zorvi {

ReadFlashThread::ReadFlashThread(QObject* parent) : QThread(parent) {}

ReadFlashThread::~ReadFlashThread() = default;

void ReadFlashThread::canceled()
{
    cancel_requested = true;
}

void ReadFlashThread::run()
{
    // A request left over from the previous run must not cancel this one.
    cancel_requested = false;
    if (!database)
        database = std::make_shared<const GameDatabase>(GameDatabase::load_all());

    DumpSessionCallbacks callbacks;
    callbacks.started = [this](const DumpOutcome& so_far) {
        QStringList notes;
        for (const Message& note : so_far.notes)
            notes << message_text(note);
        emit dump_started(so_far.size, notes, so_far.detected.system == "tg16");
    };
    DumpPhase phase = DumpPhase::reading;
    callbacks.progress = [this, &phase](DumpPhase now, std::int32_t done, std::int32_t total) {
        if (now != phase) {
            phase = now;
            emit verifying();
        }
        emit set_progress(done, total);
    };
    callbacks.resolve_conflict = resolve_conflict;
    outcome = run_dump_session(port, request, *database, callbacks, cancel_requested);
    emit ended();
}

} // namespace zorvi
