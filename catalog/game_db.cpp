#include "catalog/game_db.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

// Game lists are a few hundred kilobytes; a file far larger is something else, and is not read
// into memory to find that out.
constexpr qint64 largest_list_file = 64 * 1024 * 1024;

constexpr const char* shipped_folder = ":/game-lists";
constexpr const char* shipped_source = "built-in";

bool ends_with_ignoring_case(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool looks_like_xml(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (i < 3 && (c == 0xEF || c == 0xBB || c == 0xBF)) // UTF-8 byte order mark
            continue;
        if (!std::isspace(c))
            return c == '<';
    }
    return false;
}

// How well an entry fits; higher is better.
enum class Fit { none, differs, crc_only, verified };

Fit fit_of(const GameEntry& entry, std::uint64_t size, const ImageHashes& hashes, std::string* mismatch)
{
    if (entry.crc32 != hashes.crc32)
        return Fit::none;
    if (!entry.size_known)
        return Fit::crc_only;
    if (entry.size != size)
        return Fit::none;
    // Every digest the entry gives must agree; SHA-1 is the one the lists always carry.
    const struct {
        const std::string& listed;
        const std::string& taken;
        const char* name;
    } digests[] = {
        {entry.sha1, hashes.sha1, "SHA-1"}, {entry.md5, hashes.md5, "MD5"}, {entry.sha256, hashes.sha256, "SHA-256"}};
    for (const auto& digest : digests) {
        if (!digest.listed.empty() && digest.listed != digest.taken) {
            *mismatch = digest.name;
            return Fit::differs;
        }
    }
    return Fit::verified;
}

} // namespace

const char* verdict_kind_name(Verdict::Kind kind)
{
    switch (kind) {
    case Verdict::Kind::verified: return "verified";
    case Verdict::Kind::differs: return "differs";
    case Verdict::Kind::unknown: break;
    }
    return "unknown";
}

GameDatabase GameDatabase::load_all(const std::vector<QString>& extra_files)
{
    GameDatabase db;
    db.load_shipped();
    db.load_folder(user_dat_folder());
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

void GameDatabase::load_shipped()
{
    const QDir folder(QString::fromLatin1(shipped_folder));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            messages_.push_back("built-in list " + name.toStdString() + ": cannot be read");
            continue;
        }
        load_bytes(file.readAll(), name, true);
    }
}

void GameDatabase::load_folder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QString& name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
        load_file(dir.filePath(name));
}

bool GameDatabase::load_file(const QString& path)
{
    const std::string where = path.toStdString();
    const QFileInfo info(path);
    if (!info.exists()) {
        messages_.push_back(where + ": no such file");
        return false;
    }
    if (!info.isFile()) {
        messages_.push_back(where + ": not a file");
        return false;
    }
    if (info.size() > largest_list_file) {
        messages_.push_back(
            where + ": " + std::to_string(info.size()) + " bytes, too large for a game list; not loaded");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        messages_.push_back(where + ": cannot be read (" + file.errorString().toStdString() + ")");
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        messages_.push_back(where + ": cannot be read (" + file.errorString().toStdString() + ")");
        return false;
    }
    return load_bytes(bytes, path);
}

bool GameDatabase::load_bytes(const QByteArray& bytes, const QString& source, bool shipped)
{
    const std::string where = (shipped ? std::string("built-in list ") : std::string()) + source.toStdString();
    ParsedList parsed;
    if (shipped && source.endsWith(QLatin1String(".txt")))
        parsed = parse_crc_list(bytes);
    else if (looks_like_xml(bytes))
        parsed = parse_logiqx(bytes);
    else
        parsed = parse_clrmamepro(bytes);

    for (const std::string& problem : parsed.problems)
        messages_.push_back(where + ":" + problem);
    if (parsed.rejected)
        return false;
    if (parsed.entries.empty()) {
        messages_.push_back(where + ": holds no ROM entries");
        return false;
    }

    GameList list = std::move(parsed.list);
    if (list.name.empty())
        list.name = QFileInfo(source).fileName().toStdString();
    list.source = shipped ? shipped_source : source.toStdString();
    lists_.push_back(std::move(list));
    for (GameEntry& entry : parsed.entries) {
        entry.list = lists_.size() - 1;
        add_entry(std::move(entry));
    }
    return true;
}

void GameDatabase::add_entry(GameEntry entry)
{
    by_crc_.emplace(entry.crc32, entries_.size());
    entries_.push_back(std::move(entry));
}

Verdict GameDatabase::judge(std::uint64_t size, const ImageHashes& hashes) const
{
    const GameEntry* best = nullptr;
    std::size_t best_index = 0;
    Fit best_fit = Fit::none;
    std::string best_mismatch;
    const auto [first, last] = by_crc_.equal_range(hashes.crc32);
    for (auto it = first; it != last; ++it) {
        const GameEntry& entry = entries_[it->second];
        std::string mismatch;
        const Fit fit = fit_of(entry, size, hashes, &mismatch);
        if (fit == Fit::none)
            continue;
        // Ties go to the list loaded last, then to the first entry in that list, whatever order
        // the index hands them out in.
        const bool better = fit > best_fit
            || (fit == best_fit && (entry.list > best->list || (entry.list == best->list && it->second < best_index)));
        if (better) {
            best = &entry;
            best_index = it->second;
            best_fit = fit;
            best_mismatch = mismatch;
        }
    }

    Verdict verdict;
    if (best == nullptr)
        return verdict;
    verdict.kind = best_fit == Fit::differs ? Verdict::Kind::differs : Verdict::Kind::verified;
    verdict.crc_only = best_fit == Fit::crc_only;
    verdict.mismatch = best_mismatch;
    verdict.game_name = best->game_name;
    verdict.rom_name = best->rom_name;
    verdict.size = best->size_known ? best->size : 0;
    const GameList& list = lists_[best->list];
    verdict.list_name = list.name;
    verdict.list_version = list.version;
    verdict.supergrafx
        = ends_with_ignoring_case(best->rom_name, ".sgx") || list.name.find("SuperGrafx") != std::string::npos;
    return verdict;
}

bool GameDatabase::has_entry(std::uint64_t size, std::uint32_t crc32) const
{
    const auto [first, last] = by_crc_.equal_range(crc32);
    return std::any_of(first, last, [&](const auto& item) {
        const GameEntry& entry = entries_[item.second];
        return entry.size_known && entry.size == size;
    });
}

std::vector<std::uint64_t> GameDatabase::entry_sizes() const
{
    std::vector<std::uint64_t> sizes;
    for (const GameEntry& entry : entries_) {
        if (entry.size_known && entry.size > 0)
            sizes.push_back(entry.size);
    }
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

} // namespace zorvi
