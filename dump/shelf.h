#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "catalog/image_hashes.h"
#include "device/result.h"

namespace zorvi {

struct DumpOutcome;
struct DumpRequest;

// The standing of a dump the shelf recorded before it kept the image checks' findings: not
// known to be anything, so it is neither exported nor counted as had.
inline constexpr const char* unchecked_standing = "unchecked";

// One dump as the shelf remembers it.
struct ShelfRecord {
    std::int64_t id = 0; // given by the shelf
    std::string date;    // UTC, "2024-05-01T12:00:00Z": when it was dumped (for an added file, its time)
    std::string file;    // the dump's path
    std::uint64_t size = 0;
    ImageHashes hashes;
    std::string verdict; // verdict_kind_name
    // What the dump proved as it ended (standing_name: "verified", "crc-match", "unknown",
    // "differs", "suspect"), the image checks' findings included; `unchecked_standing` for a
    // dump recorded before the shelf kept it.
    std::string standing = unchecked_standing;
    std::vector<std::string> warnings; // the image checks' warnings, in English as the report has them
    std::string list_name, list_version, game_name, rom_name; // the entry it matched ("" when unknown)
    std::string header_title;
    std::string system;         // "pce", "tg16"; "" when not known
    std::string second_reading; // "not_needed", "skipped", "passed"; "" for a file added afterwards
    int reread_blocks = 0;
    std::string reader;   // the reader's address ("" for an added file)
    std::string firmware; // its firmware version ("" when not known)
    std::string source;   // "dump" (recorded by a dump) or "added" (shelf add)
};

// $XDG_DATA_HOME/zorvi-dumper/shelf.sqlite (~/.local/share/... when the variable is unset).
QString default_shelf_path();

// The shelf database: a SQLite file many programs may write at once (each waits its turn). Opening
// a file that is damaged or can't be read keeps it aside under a new name and starts a new shelf;
// `notes` then says so. Every operation closes nothing the caller must close: the connection ends
// with the object.
class Shelf {
public:
    static Expected<std::unique_ptr<Shelf>> open(const QString& path, std::vector<Message>* notes);
    ~Shelf();
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;

    // Records a dump; a dump of the same file with the same image (size and SHA-256) already on
    // the shelf has its row brought up to date instead, so dumping or adding a file again keeps
    // one row. The row's number.
    Expected<std::int64_t> add(const ShelfRecord& record);
    Expected<std::vector<ShelfRecord>> records() const;
    // Fails with a reason when there is no dump with this id.
    Result forget(std::int64_t id);
    const QString& path() const { return path_; }

private:
    friend std::vector<Message> record_on_shelf(const QString& path, const ShelfRecord& record);
    Shelf(QString path, QString connection);
    bool damage_seen_ = false; // the last write failed on a damaged file
    QString path_;
    QString connection_;
};

// A finished dump as a record: the verdict and standing with the image checks' warnings, the
// hashes, the reader and the second reading.
ShelfRecord record_of_dump(const DumpOutcome& outcome, const DumpRequest& request, std::time_t when);
// A dump file made earlier, as identify judged it (its image checks included); `when` is the
// file's time.
ShelfRecord record_of_file(const std::string& file, const FileIdentity& identity, std::time_t when);

// Records a finished dump on the shelf at `path`. A shelf that can't take it never fails the dump:
// what happened comes back as notes.
std::vector<Message> record_on_shelf(const QString& path, const ShelfRecord& record);

// "2024-05-01T12:00:00Z".
std::string utc_stamp(std::time_t when);

} // namespace zorvi
