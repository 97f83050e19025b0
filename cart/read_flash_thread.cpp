#include "cart/read_flash_thread.h"

#include "cart/rom_dump.h"

namespace zorvi {

ReadFlashThread::ReadFlashThread(QObject* parent) : QThread(parent) {}

void ReadFlashThread::canceled()
{
    cancel_requested = true;
}

void ReadFlashThread::run()
{
    // A request left over from the previous run must not cancel this one.
    cancel_requested = false;
    const int result = dump_rom(
        port, out_file, plan, [this](int done, int total) { emit set_progress(done, total); },
        cancel_requested);
    emit error(result);
}

} // namespace zorvi
