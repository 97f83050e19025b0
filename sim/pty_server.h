#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/result.h"
#include "sim/reader_model.h"

namespace zorvi {

// Serves a reader model on a pseudo-terminal, so programs that talk to a kernel serial port
// (tty:PATH) can reach it. Bytes from the terminal go into the model; bytes the model sends are
// written to the terminal once they have arrived by the model's clock. The pty itself moves bytes
// at once, so with link timing the model alone decides when a byte shows up; timing needs the
// system clock here, since the server waits in poll() for real time.
//
// The server keeps the terminal's slave end open itself: clients can then come and go without
// the master seeing a hang-up, and the raw line settings stay in place between them.
class PtyServer {
public:
    // Makes the pseudo-terminal, or says why the system won't.
    static Expected<std::unique_ptr<PtyServer>> create(std::shared_ptr<ReaderModel> model);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // The path clients open, e.g. /dev/pts/3.
    const std::string& path() const { return path_; }

    // Serves until stop() is called or the model is unplugged (the terminal is then closed, as a
    // reader pulled from the USB port disappears). Fails on an I/O error, with a reason.
    Result run();
    // Ends run() soon. Callable from another thread and from a signal handler.
    void stop();
    bool ended_by_unplug() const { return ended_by_unplug_; }

private:
    PtyServer(std::shared_ptr<ReaderModel> model, int master, int slave, int wake_read, int wake_write,
              std::string path);
    Result forward_input();
    Result flush_output();
    void close_terminal();

    std::shared_ptr<ReaderModel> model_;
    int master_;
    int slave_;
    int wake_read_;
    int wake_write_;
    std::string path_;
    std::atomic_bool stop_requested_{false};
    bool ended_by_unplug_ = false;
    std::vector<std::uint8_t> outbox_; // arrived bytes the terminal has not taken yet
    std::size_t outbox_sent_ = 0;
};

} // namespace zorvi
