#include "catalog/game_db.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <zlib.h>

#include "card/text_words.h"
#include "catalog/dat_formats.h"
#include "catalog/list_cache.h"

namespace zorvi {

namespace {

// Game lists are a few hundred kilobytes; a file far larger is something else, and is not read
// into memory to find that out.
constexpr qint64 largest_list_file = 64 * 1024 * 1024;

constexpr const char* shipped_folder = ":/game-lists";
constexpr const char* shipped_source = "built-in";

// Tells the format from the content, whatever the file is called.
ParsedList parse_list(const QByteArray& utf8, bool crc_list)
{
    // Garbage in a list may sit inside an entry and change what it says: the whole file goes.
    if (const std::optional<BinaryBytes> binary = find_binary_bytes(utf8)) {
        ParsedList parsed;
        parsed.reject(binary->line,
                      {QT_TRANSLATE_NOOP("Zorvi",
                                         "%1:%2: byte %3 is no text (%4 such bytes in the file): the file is damaged "
                                         "or is no game list; get a fresh copy of it; the file was not loaded"),
                       {QString::fromStdString(hex(binary->first, 2)), QString::number(binary->count)}});
        return parsed;
    }
    if (crc_list)
        return parse_crc_list(utf8);
    if (!looks_like_xml(utf8))
        return parse_clrmamepro(utf8);
    ParsedList parsed;
    if (utf8.size() > largest_xml_list) {
        parsed.problems.add({QT_TRANSLATE_NOOP("Zorvi", "%1: %2 bytes of XML, more than any game list holds (%3 MB "
                                                        "at most); the file was not loaded"),
                             {QString::number(utf8.size()), QString::number(largest_xml_list / (1024 * 1024))}});
        parsed.rejected = true;
        return parsed;
    }
    const Expected<XmlOutline> outline = outline_xml(utf8);
    if (!outline) {
        parsed.problems.add(outline.result.reason);
        parsed.rejected = true;
    } else if (outline->root == "datafile") {
        parsed = parse_logiqx(utf8);
    } else if (outline->root == "softwarelist" || outline->root == "softwarelists") {
        parsed = parse_mame_software_list(utf8);
    } else {
        parsed.reject(outline->root_line,
                      {QT_TRANSLATE_NOOP("Zorvi",
                                         "%1:%2: the root element is <%3>, neither a Logiqx <datafile> nor a MAME "
                                         "<softwarelist>: not a game list; the file was not loaded"),
                       {QString::fromStdString(outline->root)}});
    }
    return parsed;
}

// How well an entry fits; higher is better.
enum class Fit { none, crc_only, differs, verified };

// The CRC list gives the system cards' CRC-32s and names but no sizes, and a CRC-32 alone would let
// an image of any size take a card's name. Their sizes: the MAME software lists give 256 KB for
// the system cards and 32 KB for the Blue Games Express card; the Green one is a 16 KB card.
constexpr struct {
    std::uint32_t crc32;
    std::uint64_t size;
} crc_list_card_sizes[] = {
    {0x3F9F95A4, 256 * 1024}, {0x52520BC6, 256 * 1024}, {0x283B74E0, 256 * 1024}, {0x51A12D90, 32 * 1024},
    {0x20E0A364, 16 * 1024},  {0x6D9A73EF, 256 * 1024}, {0x2B5B75FE, 256 * 1024}, {0xFF2A5EC3, 256 * 1024},
};

// An entry's size: its list's, or for the CRC list the card's own; 0 when nothing tells it.
std::uint64_t entry_size(const EntryRecord& entry)
{
    if (entry.flags & EntryRecord::size_known)
        return entry.size;
    for (const auto& card : crc_list_card_sizes) {
        if (card.crc32 == entry.crc32)
            return card.size;
    }
    return 0;
}

// An image's digests as bytes, to compare with the records'.
struct Digests {
    std::uint8_t md5[16] = {}, sha1[20] = {}, sha256[32] = {};
    bool md5_ok = false, sha1_ok = false, sha256_ok = false;
    explicit Digests(const ImageHashes& hashes)
        : md5_ok(hex_to_bytes(hashes.md5, md5, sizeof md5)), sha1_ok(hex_to_bytes(hashes.sha1, sha1, sizeof sha1)),
          sha256_ok(hex_to_bytes(hashes.sha256, sha256, sizeof sha256))
    {
    }
};

Fit fit_of(const EntryRecord& entry, std::uint64_t size, const Digests& image, const char** mismatch)
{
    // A size that nothing tells fits no image: the size is half of what the CRC-32 rests on.
    const std::uint64_t listed_size = entry_size(entry);
    if (listed_size == 0 || listed_size != size)
        return Fit::none;
    // Every digest the entry gives must agree; SHA-1 is the one the lists always carry.
    const struct {
        bool listed;
        const std::uint8_t* entry;
        bool taken;
        const std::uint8_t* image;
        std::size_t bytes;
        const char* name;
    } digests[] = {
        {(entry.flags & EntryRecord::has_sha1) != 0, entry.sha1, image.sha1_ok, image.sha1, 20, "SHA-1"},
        {(entry.flags & EntryRecord::has_md5) != 0, entry.md5, image.md5_ok, image.md5, 16, "MD5"},
        {(entry.flags & EntryRecord::has_sha256) != 0, entry.sha256, image.sha256_ok, image.sha256, 32, "SHA-256"},
    };
    bool proven = false;
    for (const auto& digest : digests) {
        if (!digest.listed)
            continue;
        if (!digest.taken || std::memcmp(digest.entry, digest.image, digest.bytes) != 0) {
            *mismatch = digest.name;
            return Fit::differs;
        }
        proven = true;
    }
    return proven ? Fit::verified : Fit::crc_only;
}

// Every regular file in the folder, by name, with what tells whether it changed.
std::vector<FolderFile> folder_files(const QDir& dir)
{
    std::vector<FolderFile> files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name)) {
        files.push_back(FolderFile{info.fileName(), info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
    return files;
}

// An entry that fits an image: its table, its record, how it fits.
struct Match {
    const EntryTable* table = nullptr;
    const EntryRecord* record = nullptr;
    Fit fit = Fit::none;
    const char* mismatch = "";
    std::size_t list = 0;
};

// The entry that fits an image best, and the MAME software list entry that fits it as well as
// any (for its facts).
struct Matches {
    Match best;
    Match details;
};

// Verified over differs over a CRC-only match; among equals, a list whose names are file names,
// then the list loaded last, then the first entry in that list.
Matches best_matches(const std::vector<EntryTable>& tables, const std::vector<GameList>& lists, std::uint64_t size,
                     const ImageHashes& hashes)
{
    const Digests image(hashes);
    Matches found;
    Match& best = found.best;
    Match& details = found.details;
    const auto names_files = [&](const Match& match) {
        return lists[match.list].format != ListFormat::mame_software_list;
    };
    for (const EntryTable& table : tables) {
        const auto [first, last] = table.with_crc(hashes.crc32);
        for (const EntryRecord* record = first; record != last; ++record) {
            if (record->list >= table.list_count)
                continue;
            Match match{&table, record, Fit::none, "", table.list_base + record->list};
            match.fit = fit_of(*record, size, image, &match.mismatch);
            if (match.fit == Fit::none)
                continue;
            if (!names_files(match) &&
                (match.fit > details.fit || (match.fit == details.fit && match.list >= details.list)))
                details = match;
            bool better = match.fit > best.fit;
            if (!better && match.fit == best.fit) {
                if (names_files(match) != names_files(best))
                    better = names_files(match);
                else
                    better = match.list > best.list || (match.list == best.list && record->order < best.record->order);
            }
            if (better)
                best = match;
        }
    }
    return found;
}

} // namespace

const char* verdict_kind_name(Verdict::Kind kind)
{
    switch (kind) {
    case Verdict::Kind::verified: return "verified";
    case Verdict::Kind::crc_match: return "crc-match";
    case Verdict::Kind::differs: return "differs";
    case Verdict::Kind::unknown: break;
    }
    return "unknown";
}

GameDatabase GameDatabase::load_all(const std::vector<QString>& extra_files)
{
    GameDatabase db;
    db.load_shipped(built_in_cache_path());
    db.load_folder(user_dat_folder(), folder_cache_path());
    for (const QString& file : extra_files)
        db.load_file(file);
    return db;
}

QString GameDatabase::user_dat_folder()
{
    // QStandardPaths follows the XDG rule on Linux ($XDG_DATA_HOME, else ~/.local/share) and the
    // platform's own place elsewhere.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zorvi-dumper/dat");
}

void GameDatabase::load_shipped(const QString& cache_file)
{
    // The lists keep the folders they come in (the MAME lists carry their release in its name).
    const QString root = QString::fromLatin1(shipped_folder);
    QStringList names;
    QDirIterator walk(root, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.push_back(walk.next().mid(root.size() + 1));
    names.sort();
    // Their bytes first: their CRC-32s tell a cache of these very lists from one of another build.
    std::vector<FolderFile> files;
    std::vector<QByteArray> contents;
    for (const QString& name : names) {
        QFile file(root + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            messages_.push_back({QT_TRANSLATE_NOOP("Zorvi", "built-in list %1: cannot be read"), {name}});
            continue;
        }
        contents.push_back(file.readAll());
        const QByteArray& bytes = contents.back();
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                static_cast<uInt>(bytes.size()));
        files.push_back(FolderFile{name, bytes.size(), static_cast<qint64>(crc)});
    }
    load_set(root, files, cache_file, true, [&](std::size_t i) { return Expected<QByteArray>(contents[i]); });
}

void GameDatabase::load_folder(const QString& folder, const QString& cache_file)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const std::vector<FolderFile> files = folder_files(dir);
    if (files.empty())
        return;
    load_set(dir.absolutePath(), files, cache_file, false,
             [&](std::size_t i) { return read_file(dir.filePath(files[i].name)); });
}

void GameDatabase::load_set(const QString& set, const std::vector<FolderFile>& files, const QString& cache_file,
                            bool shipped, const std::function<Expected<QByteArray>(std::size_t)>& read)
{
    if (!cache_file.isEmpty()) {
        if (std::optional<FolderLists> cached = read_folder_cache(cache_file, set, files)) {
            messages_.insert(messages_.end(), cached->messages.begin(), cached->messages.end());
            add_table(std::move(cached->table), std::move(cached->lists));
            return;
        }
    }
    // Read into one table, file by file (only one file's text and entries are held at a time): the
    // cache holds that table.
    const std::size_t first_message = messages_.size();
    FolderLists lists;
    EntryTable::Builder builder;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString source = shipped ? files[i].name : QDir(set).filePath(files[i].name);
        const Expected<QByteArray> bytes = read(i);
        if (!bytes) {
            messages_.push_back(bytes.result.reason);
            continue;
        }
        if (std::optional<GameList> list =
                read_list(*bytes, source, shipped, &builder, static_cast<std::uint32_t>(lists.lists.size())))
            lists.lists.push_back(std::move(*list));
    }
    lists.messages.assign(messages_.begin() + static_cast<std::ptrdiff_t>(first_message), messages_.end());
    lists.table = builder.finish();
    lists.table.list_count = lists.lists.size();
    if (!cache_file.isEmpty())
        write_folder_cache(cache_file, set, files, lists);
    add_table(std::move(lists.table), std::move(lists.lists));
}

Result GameDatabase::load_file(const QString& path)
{
    const Expected<QByteArray> bytes = read_file(path);
    if (!bytes) {
        messages_.push_back(bytes.result.reason);
        return bytes.result;
    }
    return load_bytes(*bytes, path);
}

Expected<QByteArray> GameDatabase::read_file(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "%1: no such file"), {path}});
    if (!info.isFile())
        return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "%1: not a file"), {path}});
    if (info.size() > largest_list_file)
        return failed(Outcome::bad_file_size,
                      {QT_TRANSLATE_NOOP("Zorvi", "%1: %2 bytes, too large for a game list; not loaded"),
                       {path, QString::number(info.size())}});
    QFile file(path);
    const auto unreadable = [&] {
        return failed(Outcome::file_read_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "%1: cannot be read (%2)"), {path, file.errorString()}});
    };
    if (!file.open(QIODevice::ReadOnly))
        return unreadable();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable();
    return bytes;
}

Result GameDatabase::load_bytes(const QByteArray& bytes, const QString& source, bool shipped)
{
    EntryTable::Builder builder;
    const std::size_t messages_before = messages_.size();
    std::optional<GameList> list = read_list(bytes, source, shipped, &builder, 0);
    if (!list)
        return failed(Outcome::failure, messages_.size() > messages_before ? messages_.back() : Message{});
    add_table(builder.finish(), {std::move(*list)});
    return success();
}

std::optional<GameList> GameDatabase::read_list(const QByteArray& bytes, const QString& source, bool shipped,
                                                EntryTable::Builder* builder, std::uint32_t number)
{
    const QString where = shipped ? message_text({QT_TRANSLATE_NOOP("Zorvi", "built-in list %1"), {source}}) : source;
    ParsedList parsed = parse_list(decode_list_text(bytes).utf8, shipped && source.endsWith(QLatin1String(".txt")));

    for (const Message& problem : parsed.problems.first())
        messages_.push_back(in_file(problem, where));
    if (parsed.problems.more() > 0)
        messages_.push_back({QT_TRANSLATE_NOOP("Zorvi", "... and %1 more problems in %2"),
                             {QString::number(parsed.problems.more()), where}});
    if (parsed.rejected)
        return std::nullopt;
    if (parsed.entries.empty()) {
        messages_.push_back({QT_TRANSLATE_NOOP("Zorvi", "%1: holds no ROM entries"), {where}});
        return std::nullopt;
    }

    GameList list = std::move(parsed.list);
    if (list.name.empty())
        list.name = QFileInfo(source).fileName().toStdString();
    list.source = shipped ? shipped_source : source.toStdString();
    for (const GameEntry& entry : parsed.entries)
        builder->add(entry, number);
    return list;
}

void GameDatabase::add_table(EntryTable table, std::vector<GameList> lists)
{
    table.list_base = lists_.size();
    table.list_count = lists.size();
    lists_.insert(lists_.end(), std::make_move_iterator(lists.begin()), std::make_move_iterator(lists.end()));
    tables_.push_back(std::move(table));
}

std::size_t GameDatabase::entry_count() const
{
    std::size_t count = 0;
    for (const EntryTable& table : tables_)
        count += table.size();
    return count;
}

std::vector<GameEntry> GameDatabase::entries() const
{
    std::vector<GameEntry> all;
    for (const EntryTable& table : tables_) {
        for (const EntryRecord& record : table) {
            all.push_back(table.entry(record));
            all.back().list = table.list_base + record.list;
        }
    }
    return all;
}

Verdict GameDatabase::judge(std::uint64_t size, const ImageHashes& hashes) const
{
    const Matches found = best_matches(tables_, lists_, size, hashes);
    const Match& best = found.best;
    Verdict verdict;
    if (best.record == nullptr)
        return verdict;
    const GameEntry entry = best.table->entry(*best.record);
    verdict.kind = best.fit == Fit::differs    ? Verdict::Kind::differs
                   : best.fit == Fit::crc_only ? Verdict::Kind::crc_match
                                               : Verdict::Kind::verified;
    verdict.mismatch = best.fit == Fit::differs ? best.mismatch : "";
    verdict.game_name = entry.game_name;
    verdict.rom_name = entry.rom_name;
    verdict.size = entry_size(*best.record);
    const GameList& list = lists_[best.list];
    verdict.list_name = list.name;
    verdict.list_version = list.version;
    verdict.supergrafx =
        lower(entry.rom_name).ends_with(".sgx") || lower(list.name).find("supergrafx") != std::string::npos;
    const Match& details = found.details;
    if (details.record != nullptr && details.fit == best.fit) {
        const GameEntry facts = details.table->entry(*details.record);
        verdict.title = facts.title;
        verdict.year = facts.year;
        verdict.publisher = facts.publisher;
        verdict.serial = facts.serial;
        verdict.software = facts.software;
    }
    return verdict;
}

bool GameDatabase::has_entry(std::uint64_t size, std::uint32_t crc32) const
{
    for (const EntryTable& table : tables_) {
        const auto [first, last] = table.with_crc(crc32);
        for (const EntryRecord* record = first; record != last; ++record) {
            if ((record->flags & EntryRecord::size_known) && record->size == size)
                return true;
        }
    }
    return false;
}

std::vector<std::uint64_t> GameDatabase::entry_sizes() const
{
    std::vector<std::uint64_t> sizes;
    for (const EntryTable& table : tables_)
        sizes.insert(sizes.end(), table.sizes.begin(), table.sizes.end());
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

} // namespace zorvi
