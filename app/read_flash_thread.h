#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QThread>

#include "dump/dump_session.h"

namespace zorvi {

class USBPortWin;

// Runs the dump session once per start on its own thread and reports through its signals: the
// start once the card is known, progress after each block, then ended() exactly once. The whole
// outcome is in `outcome` by the time ended() is emitted.
class ReadFlashThread : public QThread {
    Q_OBJECT
public:
    explicit ReadFlashThread(QObject* parent = nullptr);
    ~ReadFlashThread() override;

    DumpRequest request; // what to dump, set before each start
    std::atomic_bool cancel_requested{false};
    USBPortWin* port = nullptr; // open when the run begins, and left open for its opener
    DumpOutcome outcome;        // the last run's, complete once ended() is emitted
    // The game lists the dumps are judged by; loaded by the first run when nobody set them.
    std::shared_ptr<const GameDatabase> database;
    // Asked on this thread when the card contradicts a size or system chosen by hand (with
    // ConflictPolicy::ask); it must get the answer from the window's thread itself.
    std::function<ConflictAnswer(const ChoiceConflict& conflict)> resolve_conflict;

signals:
    // The card is known and the part file exists: the size, detection's warnings, the system.
    void dump_started(int size, QStringList notes, bool us_card);
    void set_progress(int ile, int max);
    // The first reading did not give a verified image: the card is read a second time.
    void verifying();
    void ended();

public slots:
    void canceled();

protected:
    void run() override;
};

} // namespace zorvi
