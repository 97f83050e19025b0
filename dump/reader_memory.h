#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace zorvi {

// What the program has learned about each reader it met, so that it need not ask again: whether
// the reader takes block requests sent ahead of their answers. One line a reader in
// $XDG_CACHE_HOME/zorvi-dumper/readers ("queues KEY" or "one-at-a-time KEY"). A file that cannot
// be read or written only means the reader is asked again.
QString reader_memory_path();

class USBPortWin;
struct DeviceInfo;
// What the answer is kept by: the bridge (USBPortWin::reader_identity) and the firmware behind
// it, since one cable or bridge may serve another reader board or firmware the next time. Empty
// where the port tells nothing, and then nothing is remembered.
std::string reader_key(const USBPortWin& port, const DeviceInfo& info);
std::optional<bool> remembered_queueing(const std::string& key);
void remember_queueing(const std::string& key, bool queues);
// For an answer that turned out wrong and is not known to be the other one.
void forget_queueing(const std::string& key);

class InStepLink;
// What a session learned on `link` about the reader under `key`, put on file: an answer that
// requests sent ahead proved wrong is corrected or forgotten, a probe's answer remembered.
void keep_what_the_link_learned(const InStepLink& link, const std::string& key);

// Whether the reader behind `link` takes requests sent ahead: as remembered under `key`, or else
// asked with probe_ahead on `length` bytes at `address` that a confirmed read gave as `expected`,
// and remembered when the answer is clear. False while it is not known: one request at a time is
// right for every reader.
bool reader_takes_requests_ahead(InStepLink& link, const std::string& key, std::int32_t address,
                                 const unsigned char* expected, int length);

} // namespace zorvi
