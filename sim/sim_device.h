#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "device/device_backend.h"
#include "device/transport.h"
#include "sim/reader_model.h"

namespace zorvi {

class Clock;

// The models behind "sim:OPTIONS" addresses (OPTIONS as in sim/sim_options.h). A real reader
// keeps its state while the port is closed and opened again, so the model behind one options
// string (and clock) is made on the first open and kept as long as the shelf. Bad options, an
// unreadable image, or a model that has been unplugged make the open fail with a reason.
class SimModelShelf {
public:
    Expected<std::unique_ptr<Transport>> open(const std::string& options, Clock& clock);
    // The model kept for these options and clock; null when none was made yet.
    std::shared_ptr<ReaderModel> find(const std::string& options, Clock& clock) const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, Clock*>, std::shared_ptr<ReaderModel>> models_;
};

// The backend entry for "sim:" and "sim:OPTIONS", keeping its models on `shelf` (which must outlive
// the table): options that do not parse make a bad address.
DeviceBackend sim_backend(SimModelShelf& shelf);

// The link to a given model, for a program or test that builds its own (with a ManualClock, say).
// read() waits on the model's clock for the whole count, up to its deadline; the bridge's latency
// timer is set to the link's 2 ms.
std::unique_ptr<Transport> make_sim_transport(std::shared_ptr<ReaderModel> model);

// Opens a link to `model` on every call: the opener for a device port (USBPortWin) that a test,
// benchmark or demo builds around a model of its own.
TransportOpener sim_opener(std::shared_ptr<ReaderModel> model);

} // namespace zorvi
