#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

namespace zorvi {

// What the program has learned about each reader it met, so that it need not ask again: whether
// the reader takes block requests sent ahead of their answers. One line a reader in
// $XDG_CACHE_HOME/zorvi-dumper/readers ("queues IDENTITY" or "one-at-a-time IDENTITY"), by the
// identity its port gives (USBPortWin::reader_identity). A file that cannot be read or written
// only means the reader is asked again.
QString reader_memory_path();
std::optional<bool> remembered_queueing(const std::string& identity);
void remember_queueing(const std::string& identity, bool queues);

class InStepLink;
// Whether the reader behind `link` takes requests sent ahead: as remembered for the port's
// reader identity, or else asked with probe_ahead on `length` bytes at `address` that a
// confirmed read gave as `expected`, and remembered when the answer is clear. False while it is
// not known: one request at a time is right for every reader.
bool reader_takes_requests_ahead(InStepLink& link, std::int32_t address, const unsigned char* expected, int length);

} // namespace zorvi
