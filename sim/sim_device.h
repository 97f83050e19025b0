#pragma once

#include <functional>
#include <memory>
#include <string>

#include "device/device_backend.h"
#include "device/ft_device.h"
#include "sim/reader_model.h"

namespace zorvi {

class Clock;

// Opens the in-process reader model that a "sim:OPTIONS" device address names (OPTIONS as in
// sim/sim_options.h). A real reader keeps its state while the port is closed and opened again, so
// the model behind one options string (and clock) is made on the first open and kept for the
// rest of the process. Bad options, an unreadable image, or a model that has been unplugged make
// the open fail with a reason.
FtOpenResult open_sim_device(const std::string& options, Clock& clock);

// The backend entry for "sim:" and "sim:OPTIONS": options that do not parse make a bad address.
DeviceBackend sim_backend();

// The bridge over a given model, for tests that build their own (with a ManualClock, say).
// read() waits on the model's clock for the whole count, up to the read time-out of
// set_timeouts() (2000 ms until that is called).
std::unique_ptr<FtDevice> make_sim_ft_device(std::shared_ptr<ReaderModel> model);

// Opens a bridge over `model` on every call: the opener for a device port (USBPortWin) that a
// test, benchmark or demo builds around a model of its own.
std::function<FtOpenResult()> sim_opener(std::shared_ptr<ReaderModel> model);

// The model open_sim_device keeps for these options and clock; null when none was made yet.
std::shared_ptr<ReaderModel> find_sim_model(const std::string& options, Clock& clock);
// Forgets every kept model, as if the process had started afresh (for tests).
void forget_sim_models();

} // namespace zorvi
