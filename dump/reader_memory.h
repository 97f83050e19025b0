#pragma once

#include <optional>
#include <string>

#include <QString>

namespace zorvi {

// What the program has learned about each reader it met, so that it need not ask again: whether
// the reader takes block requests sent ahead of their answers. One line a reader in
// $XDG_CACHE_HOME/zorvi-dumper/readers ("queues IDENTITY" or "one-at-a-time IDENTITY"), by the
// identity its port gives (AbstractPort::reader_identity). A file that cannot be read or written
// only means the reader is asked again.
QString reader_memory_path();
std::optional<bool> remembered_queueing(const std::string& identity);
void remember_queueing(const std::string& identity, bool queues);

} // namespace zorvi
