#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include <QThread>

#include "cart/card_detect.h"

namespace zorvi {

class AbstractPort;

// Runs one dump per start on its own thread and reports through its signals: progress after each
// block, then exactly one result code.
class ReadFlashThread : public QThread {
    Q_OBJECT
public:
    explicit ReadFlashThread(QObject* parent = nullptr);

    DumpPlan plan; // what to dump: size, layout, system (from the card's detection)
    std::atomic_bool cancel_requested{false};
    std::FILE* out_file = nullptr;
    AbstractPort* port = nullptr;

signals:
    void set_progress(int ile, int max);
    void error(int err);

public slots:
    void canceled();

protected:
    void run() override;
};

} // namespace zorvi
