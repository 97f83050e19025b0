#include "catalog/game_db.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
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

bool contains_ignoring_case(const std::string& text, const std::string& part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    }) != text.end();
}

// Tells the format from the content, whatever the file is called.
ParsedList parse_list(const QByteArray& utf8, bool crc_list)
{
    if (crc_list)
        return parse_crc_list(utf8);
    if (!looks_like_xml(utf8))
        return parse_clrmamepro(utf8);
    const XmlOutline outline = outline_xml(utf8);
    ParsedList parsed;
    if (!outline.problem.empty()) {
        parsed.problems.add(outline.problem + "; the file was not loaded");
        parsed.rejected = true;
    } else if (outline.root == "datafile") {
        parsed = parse_logiqx(utf8);
    } else if (outline.root == "softwarelist" || outline.root == "softwarelists") {
        parsed = parse_mame_software_list(utf8);
    } else {
        parsed.reject(outline.root_line,
            "the root element is <" + outline.root
                + ">, neither a Logiqx <datafile> nor a MAME <softwarelist>: not a game list");
    }
    return parsed;
}

// How well an entry fits; higher is better.
enum class Fit { none, crc_only, differs, verified };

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
    // The lists keep the folders they come in (the MAME lists carry their release in its name).
    const QString root = QString::fromLatin1(shipped_folder);
    QStringList names;
    QDirIterator walk(root, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.push_back(walk.next().mid(root.size() + 1));
    names.sort();
    for (const QString& name : names) {
        QFile file(root + QLatin1Char('/') + name);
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
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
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
    ParsedList parsed
        = parse_list(decode_list_text(bytes).utf8, shipped && source.endsWith(QLatin1String(".txt")));

    for (const std::string& problem : parsed.problems.first())
        messages_.push_back(where + ":" + problem);
    if (parsed.problems.more() > 0)
        messages_.push_back("... and " + std::to_string(parsed.problems.more()) + " more problems in " + where);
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
    // The MAME software list entry that fits as well as the best, for its facts.
    const GameEntry* details = nullptr;
    Fit details_fit = Fit::none;
    const auto names_files = [&](const GameEntry& entry) {
        return lists_[entry.list].format != ListFormat::mame_software_list;
    };
    const auto [first, last] = by_crc_.equal_range(hashes.crc32);
    for (auto it = first; it != last; ++it) {
        const GameEntry& entry = entries_[it->second];
        std::string mismatch;
        const Fit fit = fit_of(entry, size, hashes, &mismatch);
        if (fit == Fit::none)
            continue;
        if (!entry.title.empty() && (fit > details_fit || (fit == details_fit && entry.list >= details->list))) {
            details = &entry;
            details_fit = fit;
        }
        // Ties go to a list whose names are file names, then to the list loaded last, then to the
        // first entry in that list, whatever order the index hands them out in.
        bool better = fit > best_fit;
        if (!better && fit == best_fit) {
            if (names_files(entry) != names_files(*best))
                better = names_files(entry);
            else
                better = entry.list > best->list || (entry.list == best->list && it->second < best_index);
        }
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
        = ends_with_ignoring_case(best->rom_name, ".sgx") || contains_ignoring_case(list.name, "SuperGrafx");
    if (details != nullptr && details_fit == best_fit) {
        verdict.title = details->title;
        verdict.year = details->year;
        verdict.publisher = details->publisher;
        verdict.serial = details->serial;
        verdict.software = details->software;
    }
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
