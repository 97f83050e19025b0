#pragma once

#include <atomic>

#include <QString>
#include <QThread>

#include "dump/bram_session.h"

namespace zorvi {

class USBPortWin;

// Runs one backup-RAM session on its own thread: opens the port, runs the session, closes the
// port, and reports progress, then ends once; `outcome` is complete by then.
class BramThread : public QThread {
    Q_OBJECT
public:
    explicit BramThread(QObject* parent = nullptr) : QThread(parent) {}
    ~BramThread() override { wait(); }

    BramRequest request; // set before each start
    USBPortWin* port = nullptr;
    std::atomic_bool cancel_requested{false};
    BramOutcome outcome;

signals:
    void progress(bool writing, int done, int total);
    void ended();

public slots:
    void cancel() { cancel_requested = true; }

protected:
    void run() override;
};

} // namespace zorvi
