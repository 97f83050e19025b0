#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "catalog/entry_table.h"
#include "catalog/image_hashes.h"
#include "device/result.h"

namespace zorvi {

// What the game lists say about an image.
struct Verdict {
    enum class Kind {
        verified,  // an entry with the same size, CRC-32 and SHA-1 or MD5 (and every digest it gives)
        crc_match, // an entry of the same size and CRC-32 that gives no SHA-1, MD5 or SHA-256 to prove
                   // it: a CRC-32 is easily forged and can collide, so this is less than verified
        differs,   // same size and CRC-32 as an entry, but another SHA-1 (or MD5, SHA-256)
        unknown,   // no entry of this size and CRC-32
    };
    Kind kind = Kind::unknown;
    std::string game_name; // the matching entry's game
    std::string rom_name;  // its file name in the list ("1943 Kai (Japan).pce")
    std::string list_name; // the list it comes from and that list's version (may be empty)
    std::string list_version;
    bool supergrafx = false; // the entry is a SuperGrafx game (its file is named ".sgx")
    std::uint64_t size = 0;  // the entry's size (for the CRC list's cards, their own size)
    std::string mismatch;    // differs: the digest that disagrees ("SHA-1", "MD5", "SHA-256")
    // What a MAME software list says of the image, when one lists it alike (same size, CRC-32 and
    // verdict): the entry's description, and the year, publisher and serial where it gives them.
    // `software` names the entry there ("pce: bikkuri1"). All empty when no such list holds it.
    std::string title, year, publisher, serial, software;
};

// "verified", "crc-match", "differs" or "unknown", as the JSON output and the dump report spell it.
const char* verdict_kind_name(Verdict::Kind kind);

enum class ListFormat {
    clrmamepro,         // clrmamepro text (the No-Intro lists)
    logiqx,             // Logiqx XML
    mame_software_list, // MAME software list XML
    crc_list,           // CRC-32 and name a line (the system cards)
};

// One game list as loaded: its own name and version (from the list's header; the file name when
// it has none), and where it came from.
struct GameList {
    std::string name;
    std::string version;
    std::string source; // the file's path, or "built-in" for the lists shipped with the program
    ListFormat format = ListFormat::clrmamepro;
};

struct GameEntry {
    std::string game_name;
    std::string rom_name;
    std::uint64_t size = 0;
    bool size_known = true; // false for the CRC-only system card list
    std::uint32_t crc32 = 0;
    std::string md5, sha1, sha256; // lowercase hex; empty when the list gives none
    // A MAME software list's facts: the description, year, publisher, serial, and the entry's name
    // there ("pce: bikkuri1"); empty in the other formats.
    std::string title, year, publisher, serial, software;
    std::size_t list = 0; // index into lists()
};

struct FolderFile;

// The game lists a dump is judged against: the lists shipped with the program, every file in the
// user's DAT folder and any file the user names. clrmamepro text, Logiqx XML and MAME software
// lists are read, told apart by their content.
// A file that can't be read or parsed is described in messages() (file and line, in the user's
// words) and the others still load; nothing is printed here.
class GameDatabase {
public:
    // The shipped lists, the user's DAT folder, then `extra_files` in the order given.
    static GameDatabase load_all(const std::vector<QString>& extra_files = {});

    // $XDG_DATA_HOME/zorvi-dumper/dat (~/.local/share/zorvi-dumper/dat when the variable is unset).
    static QString user_dat_folder();

    // The lists built into the program. With a `cache_file`, taken from it when it holds these very
    // lists (by their CRC-32s), and written to it when not.
    void load_shipped(const QString& cache_file = {});
    // Every file in `folder`, by name; a missing folder is no problem. With a `cache_file`, the
    // lists are taken from it when no file of the folder changed in size or time since it was
    // written, and it is written again when one did.
    void load_folder(const QString& folder, const QString& cache_file = {});
    // One list file. A failure when nothing of it could be loaded; its reason is the last of the
    // messages the file left (all of them are in messages()).
    Result load_file(const QString& path);
    // A list held in memory; `source` names it in messages. The format is told from the content.
    Result load_bytes(const QByteArray& bytes, const QString& source, bool shipped = false);

    // The best entry for an image: verified over differs over a CRC-32 match (an entry that gives
    // the size and SHA-1 knows more than one that gives a CRC-32 alone); an entry names only an
    // image of its own size, also in the CRC list, whose cards' sizes are known here; among equals, a list whose
    // names are file names (not a MAME software list), then the list loaded last (a DAT the user
    // chose is newer than the shipped one, or meant to win). A MAME software list that holds the
    // image alike adds its description, year, publisher and serial.
    Verdict judge(std::uint64_t size, const ImageHashes& hashes) const;
    // Whether an entry of exactly this size has this CRC-32 (a cheap first test before hashing).
    bool has_entry(std::uint64_t size, std::uint32_t crc32) const;
    // The sizes entries have, smallest first.
    std::vector<std::uint64_t> entry_sizes() const;

    const std::vector<GameList>& lists() const { return lists_; }
    std::size_t entry_count() const;
    // Every entry in full, list by list (made on each call: for looking, not for judging).
    std::vector<GameEntry> entries() const;
    const std::vector<Message>& messages() const { return messages_; }

private:
    // A list file's bytes, or why it can't be read or is too large.
    static Expected<QByteArray> read_file(const QString& path);
    // Reads one list into `builder` as list `number` of the table it builds; its header, or
    // nothing when no entry of it could be used (the messages say why).
    std::optional<GameList> read_list(const QByteArray& bytes, const QString& source, bool shipped,
                                      EntryTable::Builder* builder, std::uint32_t number);
    // Reads a set of list files into one table, or takes it from `cache_file` when that holds
    // exactly these files of `set`; `read` gives the bytes of the i-th file.
    void load_set(const QString& set, const std::vector<FolderFile>& files, const QString& cache_file, bool shipped,
                  const std::function<Expected<QByteArray>(std::size_t)>& read);
    // Adds lists and their entries (whose list numbers count from the first of `lists`).
    void add_table(EntryTable table, std::vector<GameList> lists);

    std::vector<GameList> lists_;
    std::vector<EntryTable> tables_;
    std::vector<Message> messages_;
};

} // namespace zorvi
