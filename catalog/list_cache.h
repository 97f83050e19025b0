#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "catalog/entry_table.h"
#include "catalog/game_db.h"

namespace zorvi {

// One list file as the cache knows it: a list is read again when its size or its stamp is not what
// it was. The stamp is the time of change of a file on disk, and the CRC-32 of a built-in list
// (whose time is the build's).
struct FolderFile {
    QString name;
    qint64 size = 0;
    qint64 stamp = 0;
    bool operator==(const FolderFile&) const = default;
};

// The DAT folder's lists as last read: their headers, what was wrong with them, and their entries
// in one table. Kept in one file between runs, so an unchanged folder is not parsed again.
struct FolderLists {
    std::vector<GameList> lists;
    std::vector<Message> messages;
    EntryTable table;
};

// $XDG_CACHE_HOME/zorvi-dumper/dat-folder.cache (~/.cache/... when the variable is unset).
QString folder_cache_path();
// The built-in lists' table beside it: built-in.cache.
QString built_in_cache_path();

// The cached lists when `cache` holds exactly these files of `folder`; nothing when it holds
// others, or is missing, unreadable or broken in any way (the folder is then read again).
std::optional<FolderLists> read_folder_cache(const QString& cache, const QString& folder,
                                             const std::vector<FolderFile>& files);

// Replaces the cache whole (another run never sees half of it); a cache that cannot be written
// is no problem, only slower next time.
void write_folder_cache(const QString& cache, const QString& folder, const std::vector<FolderFile>& files,
                        const FolderLists& lists);

} // namespace zorvi
