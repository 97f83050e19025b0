#include "dump/shelf_reports.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <QByteArray>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "dump/file_naming.h"
#include "words/verdict_text.h"

namespace zorvi {

namespace {

// Whether a list's entry vouches for a dump: the same image by everything the entry gives.
bool vouches(const GameEntry& entry, const ShelfRecord& record)
{
    if (entry.crc32 != record.hashes.crc32 || (entry.size_known && entry.size != record.size))
        return false;
    const std::pair<const std::string&, const std::string&> digests[] = {{entry.md5, record.hashes.md5},
                                                                         {entry.sha1, record.hashes.sha1},
                                                                         {entry.sha256, record.hashes.sha256}};
    for (const auto& [listed, dumped] : digests)
        if (!listed.empty() && listed != dumped)
            return false;
    return true;
}

// The sentence for dumps left out of the DAT, by their standing.
Message left_out_message(const std::string& standing, std::size_t count)
{
    const QString n = QString::number(count);
    if (standing == standing_name(DumpStanding::suspect))
        return {QT_TRANSLATE_NOOP("Zorvi", "%1 suspect dump(s) left out of the DAT: the image checks point at a fault "
                                           "of the card or reader (zorvi-dump shelf --json gives their warnings); "
                                           "dump those cards again."),
                {n}};
    if (standing == unchecked_standing)
        return {QT_TRANSLATE_NOOP("Zorvi", "%1 dump(s) recorded before the shelf kept the image checks left out of "
                                           "the DAT: zorvi-dump shelf add FILE checks a file again."),
                {n}};
    return {QT_TRANSLATE_NOOP("Zorvi", "%1 dump(s) matched by CRC-32 alone or differing from their list's entry left "
                                       "out of the DAT: no list proves their bytes."),
            {n}};
}

} // namespace

bool exportable(const ShelfRecord& record)
{
    return record.standing == standing_name(DumpStanding::verified) ||
           record.standing == standing_name(DumpStanding::unknown);
}

std::vector<ListHolding> list_holdings(const GameDatabase& database, const std::vector<ShelfRecord>& records)
{
    std::unordered_multimap<std::uint32_t, const ShelfRecord*> by_crc;
    for (const ShelfRecord& record : records)
        if (record.standing != standing_name(DumpStanding::suspect))
            by_crc.emplace(record.hashes.crc32, &record);
    std::vector<ListHolding> holdings(database.lists().size());
    for (std::size_t i = 0; i < holdings.size(); ++i)
        holdings[i].list = database.lists()[i];

    // A game may list more than one file: it is had when any of them is.
    struct Game {
        ListGame first;
        bool had = false;
    };
    std::vector<std::vector<Game>> games(holdings.size());
    std::vector<std::unordered_map<std::string, std::size_t>> index(holdings.size());
    for (const GameEntry& entry : database.entries()) {
        auto [at, fresh] = index[entry.list].try_emplace(entry.game_name, games[entry.list].size());
        if (fresh)
            games[entry.list].push_back({{entry.game_name, entry.rom_name, entry.size, entry.crc32}, false});
        Game& game = games[entry.list][at->second];
        const auto [from, to] = by_crc.equal_range(entry.crc32);
        for (auto it = from; it != to && !game.had; ++it)
            game.had = vouches(entry, *it->second);
    }
    for (std::size_t i = 0; i < holdings.size(); ++i)
        for (const Game& game : games[i]) {
            if (game.had)
                ++holdings[i].have;
            else
                holdings[i].missing.push_back(game.first);
        }
    // By name, as a collector looks a game up.
    for (ListHolding& holding : holdings)
        std::sort(holding.missing.begin(), holding.missing.end(),
                  [](const ListGame& a, const ListGame& b) { return a.game_name < b.game_name; });
    return holdings;
}

ShelfDat shelf_dat(const std::vector<ShelfRecord>& records, const std::string& date)
{
    ShelfDat out;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
                                "\"http://www.logiqx.com/Dats/datafile.dtd\">"));
    xml.writeStartElement(QStringLiteral("datafile"));
    xml.writeStartElement(QStringLiteral("header"));
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Zorvi Cart Dumper shelf"));
    xml.writeTextElement(QStringLiteral("description"), QStringLiteral("The dumps on a Zorvi Cart Dumper shelf"));
    xml.writeTextElement(QStringLiteral("version"), qtext(date));
    xml.writeTextElement(QStringLiteral("date"), qtext(date));
    xml.writeTextElement(QStringLiteral("author"), QStringLiteral("zorvi-dump shelf export"));
    xml.writeEndElement();

    std::unordered_map<std::string, bool> images; // by SHA-256 and size: each image once
    std::unordered_map<std::string, int> names;   // game names given so far, and how often
    std::map<std::string, std::size_t> left_out;  // by standing
    for (const ShelfRecord& r : records) {
        if (!exportable(r)) {
            // crc-match and differs share one reason.
            ++left_out[r.standing == standing_name(DumpStanding::differs) ? standing_name(DumpStanding::crc_match)
                                                                          : r.standing];
            continue;
        }
        if (!images.try_emplace(r.hashes.sha256 + '/' + std::to_string(r.size), true).second)
            continue;
        const bool verified = r.verdict == verdict_kind_name(Verdict::Kind::verified);
        const QFileInfo file(qtext(r.file));
        // A ROM manager names files after the DAT: a name kept from another system ("aux.pce" on
        // Linux) is made one every system holds. The lists' own names are theirs to keep.
        std::string game = verified ? r.game_name : safe_file_name(file.completeBaseName().toStdString());
        const std::string rom = verified ? r.rom_name : safe_file_name(file.fileName().toStdString());
        // Two other images of one name would be one game to a ROM manager: the later is numbered.
        const int seen = ++names[game];
        if (seen > 1)
            game += " (" + std::to_string(seen) + ")";
        ++out.images;
        xml.writeStartElement(QStringLiteral("game"));
        xml.writeAttribute(QStringLiteral("name"), qtext(game));
        xml.writeTextElement(QStringLiteral("description"), qtext(game));
        xml.writeStartElement(QStringLiteral("rom"));
        xml.writeAttribute(QStringLiteral("name"), qtext(rom));
        xml.writeAttribute(QStringLiteral("size"), QString::number(r.size));
        xml.writeAttribute(QStringLiteral("crc"), qtext(crc32_hex(r.hashes.crc32)));
        xml.writeAttribute(QStringLiteral("md5"), qtext(r.hashes.md5));
        xml.writeAttribute(QStringLiteral("sha1"), qtext(r.hashes.sha1));
        xml.writeAttribute(QStringLiteral("sha256"), qtext(r.hashes.sha256));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    out.xml = bytes.toStdString();
    for (const auto& [standing, count] : left_out)
        out.left_out.push_back(left_out_message(standing, count));
    return out;
}

} // namespace zorvi
