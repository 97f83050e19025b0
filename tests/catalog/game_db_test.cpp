#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalog/game_db.h"
#include "catalog/image_hashes.h"
#include "words/verdict_text.h"

namespace zorvi {
namespace {

ImageHashes listed(std::uint32_t crc, const char* md5, const char* sha1)
{
    ImageHashes hashes;
    hashes.crc32 = crc;
    hashes.md5 = md5;
    hashes.sha1 = sha1;
    return hashes;
}

// The messages as the user reads them.
std::vector<std::string> message_texts(const GameDatabase& db)
{
    std::vector<std::string> texts;
    for (const Message& message : db.messages())
        texts.push_back(message_text(message).toStdString());
    return texts;
}

bool has_message(const GameDatabase& db, const std::string& part)
{
    for (const std::string& message : message_texts(db)) {
        if (message.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string all_messages(const GameDatabase& db)
{
    std::string text;
    for (const std::string& message : message_texts(db))
        text += message + '\n';
    return text;
}

// Checksums below are copied from the shipped lists (data/), looked up as a dump would be.
const char* const kai_md5 = "42cfdf8495ce8338d83c73b38ae274b6";
const char* const kai_sha1 = "3ac86354155ca01859c53e2f2287a715cd3fca13";

TEST(GameDatabase, ShippedListsLoadWithTheirNamesAndVersions)
{
    GameDatabase db;
    db.load_shipped();
    EXPECT_TRUE(db.messages().empty()) << all_messages(db);
    // Two No-Intro lists, the system cards, and MAME's pce, sgx and tg16 software lists.
    ASSERT_EQ(db.lists().size(), 6u);
    EXPECT_EQ(db.entry_count(), 495u + 5u + 8u + 324u + 5u + 98u);
    bool pce = false;
    bool mame = false;
    for (const GameList& list : db.lists()) {
        EXPECT_EQ(list.source, "built-in");
        if (list.name == "NEC - PC Engine - TurboGrafx 16") {
            pce = true;
            EXPECT_EQ(list.version, "2026.08.01");
        }
        mame = mame || (list.name == "NEC PC-Engine cartridges" && list.format == ListFormat::mame_software_list);
    }
    EXPECT_TRUE(pce);
    EXPECT_TRUE(mame);

    // Both No-Intro and MAME list 1943 Kai: No-Intro's name names it, MAME adds its facts.
    const Verdict kai = db.judge(524288, listed(0xFDE08D6D, kai_md5, kai_sha1));
    EXPECT_EQ(kai.kind, Verdict::Kind::verified);
    EXPECT_EQ(kai.game_name, "1943 Kai (Japan)");
    EXPECT_EQ(kai.rom_name, "1943 Kai (Japan).pce");
    EXPECT_FALSE(kai.supergrafx);
    EXPECT_EQ(verdict_line(kai).toStdString(),
              "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)");
    EXPECT_EQ(kai.title, "1943 Kai");
    EXPECT_EQ(kai.year, "1991");
    EXPECT_EQ(kai.publisher, "Naxat");
    EXPECT_EQ(kai.serial, "NX91002");
    EXPECT_EQ(kai.software, "pce: 1943kai");

    const Verdict sgx = db.judge(1048576, listed(0x8C4588E2, "30686dba4795521174658de2492e0046",
                                                 "66873b0e0cc699aa75daf06a3f74c0508037e605"));
    EXPECT_EQ(sgx.kind, Verdict::Kind::verified);
    EXPECT_EQ(sgx.list_name, "NEC - PC Engine SuperGrafx");
    EXPECT_TRUE(sgx.supergrafx);
    EXPECT_EQ(sgx.software, "sgx: 1941");
}

// "Verified" needs the size and a SHA-1 or MD5 to agree with an entry; the CRC-32 with the size is
// a weaker match of its own, and an entry of another size never names an image.
TEST(GameDatabase, AVerdictRestsOnTheSizeAndTheStrongestChecksumTheListGives)
{
    GameDatabase db;
    db.load_shipped();
    db.load_bytes("game ( name \"Test Sized (Fixture)\" rom ( name s.pce size 8192 crc 0badcafe ) )\n"
                  "game ( name \"Test Md5 (Fixture)\" rom ( name m.pce size 8192 crc 0badf00d md5 "
                  "00112233445566778899aabbccddeeff ) )\n",
                  QStringLiteral("fixture.dat"));
    const char* const no_sha1 = "0000000000000000000000000000000000000000";
    const struct {
        const char* name;
        std::uint64_t size;
        ImageHashes hashes;
        Verdict::Kind kind;
        const char* line;
    } cases[] = {
        {"size and SHA-1 of a listed game", 524288, listed(0xFDE08D6D, kai_md5, kai_sha1), Verdict::Kind::verified,
         "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)"},
        {"size and MD5 where the list gives no SHA-1", 8192,
         listed(0x0BADF00D, "00112233445566778899aabbccddeeff", no_sha1), Verdict::Kind::verified,
         "Verified: Test Md5 (Fixture) — fixture.dat"},
        {"the CRC list's 16 KB card at 16 KB", 16384, listed(0x20E0A364, "", no_sha1), Verdict::Kind::crc_match,
         "Matches Games Express CD Card (Japan) (Green Version) by size and CRC-32 alone (the list gives no SHA-1 "
         "or MD5 to prove it) — system-cards.txt"},
        {"the CRC list's 16 KB card's CRC-32 at 256 KB", 262144, listed(0x20E0A364, "", no_sha1),
         Verdict::Kind::unknown, nullptr},
        {"the CRC list's 16 KB card's CRC-32 at 32 KB", 32768, listed(0x20E0A364, "", no_sha1), Verdict::Kind::unknown,
         nullptr},
        {"an entry that gives only the size and CRC-32", 8192, listed(0x0BADCAFE, "", no_sha1),
         Verdict::Kind::crc_match, nullptr},
        {"the same entry at another size", 16384, listed(0x0BADCAFE, "", no_sha1), Verdict::Kind::unknown, nullptr},
        {"another MD5", 8192, listed(0x0BADF00D, "ffeeddccbbaa99887766554433221100", no_sha1), Verdict::Kind::differs,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = db.judge(c.size, c.hashes);
        EXPECT_EQ(verdict.kind, c.kind);
        if (c.line) {
            EXPECT_EQ(verdict_line(verdict).toStdString(), c.line);
        }
    }
}

// The built-in lists come from a cache after the first run, and the same: a cache of other lists
// (here the DAT folder's) is not taken for them.
TEST(GameDatabase, TheBuiltInListsFromTheCacheAreTheSame)
{
    QTemporaryDir folder;
    const QString cache = QDir(folder.path()).filePath(QStringLiteral("built-in.cache"));
    GameDatabase parsed;
    parsed.load_shipped();
    const QString dat = QDir(folder.path()).filePath(QStringLiteral("dat"));
    QDir().mkpath(dat);
    {
        QFile list(QDir(dat).filePath(QStringLiteral("a.dat")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("game ( name \"Test (Fixture)\" rom ( name t.pce size 8192 crc 01234567 ) )\n");
    }
    GameDatabase other;
    other.load_folder(dat, cache); // the cache now holds another set of lists
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        GameDatabase db;
        db.load_shipped(cache);
        EXPECT_TRUE(db.messages().empty()) << all_messages(db);
        EXPECT_EQ(db.entry_count(), parsed.entry_count());
        ASSERT_EQ(db.lists().size(), parsed.lists().size());
        for (std::size_t i = 0; i < db.lists().size(); ++i) {
            EXPECT_EQ(db.lists()[i].name, parsed.lists()[i].name);
            EXPECT_EQ(db.lists()[i].version, parsed.lists()[i].version);
            EXPECT_EQ(db.lists()[i].format, parsed.lists()[i].format);
        }
        const Verdict kai = db.judge(524288, listed(0xFDE08D6D, kai_md5, kai_sha1));
        EXPECT_EQ(kai.game_name, "1943 Kai (Japan)");
        EXPECT_EQ(kai.serial, "NX91002");
        EXPECT_EQ(db.judge(8192, listed(0x01234567, "", "")).kind, Verdict::Kind::unknown);
    }
}

// The system cards MAME lists with their size and SHA-1 are judged by them, no longer by the
// CRC-32 alone; the checksums are the shipped MAME lists' own.
TEST(GameDatabase, SystemCardsMameListsAreVerifiedBySizeAndSha1)
{
    GameDatabase db;
    db.load_shipped();
    struct Card {
        std::uint64_t size;
        std::uint32_t crc;
        const char* sha1;
        const char* title;
    };
    const Card cards[] = {
        {262144, 0x3F9F95A4, "a39a66da7de6ba94ab84d04eef7afeec7d4ee66a", "CD-ROM System Card (v1.0)"},
        {262144, 0x52520BC6, "f92ea593c8a935f58f8e1c3b2fc730951ec4fa71", "CD-ROM System Card (v2.0)"},
        {262144, 0x283B74E0, "88da02e2503f7c32810f5d93a34849d470742b6d", "CD-ROM System Card (v2.1)"},
        {32768, 0x51A12D90, "014881a959e045e00f4db8f52955200865d40280", "Games Express CD Card"},
        {262144, 0x6D9A73EF, "79f5ff55dd10187c7fd7b8daab0b3ffbd1f56a2c", "CD-ROM² Super System Card (v3.0)"},
        {262144, 0x2B5B75FE, "d02611d99921986147c753df14c7349b31d71950", "Turbografx CD Super System Card (v3.0)"},
        {262144, 0xFF2A5EC3, "2bea3dac98f84b2f2f469fa77ea720b8770d598d", "Turbografx CD System Card (v2.0)"},
    };
    for (const Card& card : cards) {
        SCOPED_TRACE(card.title);
        const Verdict right = db.judge(card.size, listed(card.crc, "", card.sha1));
        EXPECT_EQ(right.kind, Verdict::Kind::verified);
        EXPECT_EQ(right.game_name, card.title);
        EXPECT_EQ(right.title, card.title);

        // The same CRC-32 with another SHA-1 is not the card, whatever the CRC-only list says.
        std::string other = card.sha1;
        other[0] = other[0] == '0' ? '1' : '0';
        const Verdict wrong = db.judge(card.size, listed(card.crc, "", other.c_str()));
        EXPECT_EQ(wrong.kind, Verdict::Kind::differs);
        EXPECT_EQ(wrong.game_name, card.title);
        EXPECT_EQ(wrong.mismatch, "SHA-1");
    }
}

// An alternate dump only MAME lists ("[a]" names) is matched, and named after its MAME entry.
TEST(GameDatabase, MameOnlyAlternateIsVerifiedOrDiffersByItsSha1)
{
    GameDatabase db;
    db.load_shipped();
    const char* const alt_sha1 = "b063dc0057ab7cd00a6a46f080ea5af776948043";
    const Verdict alt = db.judge(262144, listed(0x34893891, "", alt_sha1));
    EXPECT_EQ(alt.kind, Verdict::Kind::verified);
    EXPECT_EQ(alt.game_name, "Bikkuriman World (alt)");
    EXPECT_EQ(alt.rom_name, "bikkuriman world (japan) [a].pce");
    EXPECT_EQ(alt.list_name, "NEC PC-Engine cartridges");
    EXPECT_EQ(alt.software, "pce: bikkuri1");
    EXPECT_EQ(alt.year, "1987");
    EXPECT_EQ(alt.publisher, "Hudson");
    EXPECT_EQ(alt.serial, "HC62002");

    const Verdict other = db.judge(262144, listed(0x34893891, "", "b063dc0057ab7cd00a6a46f080ea5af776948044"));
    EXPECT_EQ(other.kind, Verdict::Kind::differs);
    EXPECT_EQ(other.game_name, "Bikkuriman World (alt)");
    EXPECT_EQ(other.software, "pce: bikkuri1");
    EXPECT_EQ(verdict_line(other).toStdString(),
              "Differs from Bikkuriman World (alt) — NEC PC-Engine cartridges: same size and CRC-32, other SHA-1");
}

TEST(GameDatabase, SameCrcButAnotherSha1OrSizeIsNeverVerified)
{
    GameDatabase db;
    db.load_shipped();
    const Verdict other_sha1 =
        db.judge(524288, listed(0xFDE08D6D, kai_md5, "3ac86354155ca01859c53e2f2287a715cd3fca14"));
    EXPECT_EQ(other_sha1.kind, Verdict::Kind::differs);
    EXPECT_EQ(other_sha1.game_name, "1943 Kai (Japan)");
    EXPECT_EQ(verdict_line(other_sha1).toStdString(),
              "Differs from 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01): same size and CRC-32, "
              "other SHA-1");

    const Verdict other_size = db.judge(524288 * 2, listed(0xFDE08D6D, kai_md5, kai_sha1));
    EXPECT_EQ(other_size.kind, Verdict::Kind::unknown);
    EXPECT_EQ(verdict_line(other_size).left(8), QStringLiteral("Unknown:"));
    EXPECT_TRUE(db.has_entry(524288, 0xFDE08D6D));
    EXPECT_FALSE(db.has_entry(262144, 0xFDE08D6D));
}

class UserLists : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Fixture images: made-up bytes, their checksums computed here.
    static std::vector<unsigned char> image(std::size_t size, unsigned seed)
    {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
        return bytes;
    }
    static QByteArray hex_crc(const ImageHashes& h) { return QByteArray::fromStdString(crc32_hex(h.crc32)).toUpper(); }

    QTemporaryDir folder_;
};

// The DAT folder is found through $XDG_DATA_HOME here; Windows finds it through the shell's known
// folders, which a test cannot point at a folder of its own.
#ifndef _WIN32
TEST_F(UserLists, EveryFormatFromTheDatFolderAndExtraFilesIsVerifiedByName)
{
    const auto one = image(32768, 1);
    const auto two = image(16384, 2);
    const auto three = image(8192, 4);
    const ImageHashes h1 = hash_image(one.data(), one.size());
    const ImageHashes h2 = hash_image(two.data(), two.size());
    const ImageHashes h3 = hash_image(three.data(), three.size());

    QDir(folder_.path()).mkpath(QStringLiteral("zorvi-dumper/dat"));
    write(QStringLiteral("zorvi-dumper/dat/fixture.dat"),
          "clrmamepro (\n\tname \"Fixture List\"\n\tversion \"0.1\"\n)\n\ngame (\n\tname \"Test Card One "
          "(Fixture)\"\n"
          "\trom ( name \"Test Card One (Fixture).pce\" size 32768 crc " +
              hex_crc(h1) + " md5 " + QByteArray::fromStdString(h1.md5) + " sha1 " +
              QByteArray::fromStdString(h1.sha1).toUpper() + " )\n)\n");
    // Told by its content, not its name.
    write(QStringLiteral("zorvi-dumper/dat/fixture-software"),
          "<?xml version=\"1.0\"?>\n<softwarelist name=\"fix\" description=\"Fixture Software\">\n"
          "<software name=\"three\"><description>Test Card Three</description><year>1990</year>"
          "<publisher>Fixture Soft</publisher><part name=\"cart\"><dataarea name=\"rom\" size=\"8192\">"
          "<rom name=\"test card three.pce\" size=\"8192\" crc=\"" +
              hex_crc(h3).toLower() + "\" sha1=\"" + QByteArray::fromStdString(h3.sha1) +
              "\"/></dataarea></part></software>\n</softwarelist>\n");
    const QString xml =
        write(QStringLiteral("fixture.xml"),
              "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
              "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n<header>\n<name>Fixture XML</name>\n"
              "<version>7</version>\n</header>\n<game name=\"Test Card Two (Fixture)\">\n<rom name=\"Test Card Two "
              "(Fixture).sgx\" size=\"16384\" crc=\"" +
                  hex_crc(h2).toLower() + "\" sha1=\"" + QByteArray::fromStdString(h2.sha1) +
                  "\"/>\n</game>\n</datafile>\n");

    // The folder and its cache are the test's own.
    const char* const variables[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QByteArray saved[2];
    for (int i = 0; i < 2; ++i) {
        saved[i] = qgetenv(variables[i]);
        qputenv(variables[i], (i == 0 ? folder_.path() : folder_.filePath(QStringLiteral("cache"))).toUtf8());
    }
    const GameDatabase db = GameDatabase::load_all({xml});
    for (int i = 0; i < 2; ++i) {
        if (saved[i].isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], saved[i]);
    }

    EXPECT_TRUE(db.messages().empty()) << all_messages(db);
    ASSERT_EQ(db.lists().size(), 9u);
    const Verdict v1 = db.judge(one.size(), h1);
    EXPECT_EQ(v1.kind, Verdict::Kind::verified);
    EXPECT_EQ(v1.game_name, "Test Card One (Fixture)");
    EXPECT_EQ(v1.list_name, "Fixture List");
    EXPECT_EQ(v1.list_version, "0.1");
    const Verdict v2 = db.judge(two.size(), h2);
    EXPECT_EQ(v2.kind, Verdict::Kind::verified);
    EXPECT_EQ(v2.game_name, "Test Card Two (Fixture)");
    EXPECT_EQ(v2.list_name, "Fixture XML");
    EXPECT_TRUE(v2.supergrafx);
    const Verdict v3 = db.judge(three.size(), h3);
    EXPECT_EQ(v3.kind, Verdict::Kind::verified);
    EXPECT_EQ(v3.game_name, "Test Card Three");
    EXPECT_EQ(v3.list_name, "Fixture Software");
    EXPECT_EQ(v3.software, "fix: three");
    EXPECT_EQ(v3.publisher, "Fixture Soft");
    EXPECT_EQ(v3.serial, "") << "the list gives none";

    // The MD5 is checked too where the list gives one: a forged SHA-1 match is still caught.
    ImageHashes forged = h1;
    forged.md5[0] = forged.md5[0] == '0' ? '1' : '0';
    const Verdict v4 = db.judge(one.size(), forged);
    EXPECT_EQ(v4.kind, Verdict::Kind::differs);
    EXPECT_EQ(v4.mismatch, "MD5");
}
#endif

// Lists written with a byte order mark, or in UTF-16, are read like any other.
TEST_F(UserLists, ByteOrderMarksAndUtf16AreRead)
{
    const auto bytes = image(8192, 5);
    const ImageHashes h = hash_image(bytes.data(), bytes.size());
    const QString logiqx = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<datafile><game name=\"Test "
                                          "Wide (Fixture)\"><rom name=\"w.pce\" size=\"8192\" crc=\"%1\" sha1=\"%2\"/>"
                                          "</game></datafile>\n")
                               .arg(QString::fromLatin1(hex_crc(h)), QString::fromStdString(h.sha1));
    const QString clrmamepro = QStringLiteral("game ( name \"Test Wide (Fixture)\" rom ( name w.pce size 8192 crc "
                                              "%1 sha1 %2 ) )\n")
                                   .arg(QString::fromLatin1(hex_crc(h)), QString::fromStdString(h.sha1));
    const auto utf16 = [](const QString& text, bool little, bool mark) {
        QByteArray out = mark ? QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") : QByteArray();
        for (const QChar c : text) {
            const char low = static_cast<char>(c.unicode() & 0xFF);
            const char high = static_cast<char>(c.unicode() >> 8);
            out.append(little ? low : high).append(little ? high : low);
        }
        return out;
    };
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"utf8-bom.xml",
         "\xEF\xBB\xBF" + QString(logiqx).replace(QLatin1String("UTF-16"), QLatin1String("UTF-8")).toUtf8()},
        {"utf8-bom.dat", "\xEF\xBB\xBF" + clrmamepro.toUtf8()},
        {"utf16le.xml", utf16(logiqx, true, true)},
        {"utf16be.xml", utf16(logiqx, false, true)},
        {"utf16le.dat", utf16(clrmamepro, true, true)},
        {"utf16le-no-mark.xml", utf16(logiqx, true, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameDatabase db;
        EXPECT_TRUE(db.load_file(write(QString::fromLatin1(c.name), c.content)).ok()) << all_messages(db);
        EXPECT_TRUE(db.messages().empty()) << all_messages(db);
        const Verdict verdict = db.judge(bytes.size(), h);
        EXPECT_EQ(verdict.kind, Verdict::Kind::verified);
        EXPECT_EQ(verdict.game_name, "Test Wide (Fixture)");
    }
}

// A file of countless bad entries gives a few messages and a count, not a line for each.
TEST_F(UserLists, ProblemsPerFileAreCappedAndEntriesPerListToo)
{
    QByteArray bad;
    for (int i = 0; i < 50; ++i)
        bad += "game ( name \"Bad\" rom ( name \"Bad.pce\" size 8192 crc XYZ ) )\n";
    GameDatabase db;
    const QString path = write(QStringLiteral("bad.dat"), bad);
    const Result refused = db.load_file(path);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(message_text(refused.reason).toStdString(), message_texts(db).back()) << "the failure says why";
    EXPECT_EQ(db.messages().size(), 20u + 1u + 1u) << all_messages(db); // 20 problems, the count, no entries
    EXPECT_TRUE(has_message(db, "... and 30 more problems in " + path.toStdString())) << all_messages(db);

    // One entry past the most a list may hold: the list keeps the most and says where it stopped.
    QByteArray many;
    const int most = 100000;
    many.reserve((most + 1) * 48);
    for (int i = 0; i <= most; ++i)
        many += "game ( name g rom ( name r size 1 crc " + QByteArray::number(i, 16) + " ) )\n";
    GameDatabase big;
    const QString many_path = write(QStringLiteral("many.dat"), many);
    EXPECT_TRUE(big.load_file(many_path).ok());
    EXPECT_EQ(big.entry_count(), static_cast<std::size_t>(most));
    EXPECT_TRUE(has_message(big, many_path.toStdString() + ":100001: more than 100000 ROM entries"))
        << all_messages(big);
}

// The DAT folder is read once and kept: unchanged files (same size and time) come from the cache,
// a changed one is read again, and a broken cache is as good as none.
TEST_F(UserLists, TheDatFolderIsCachedBySizeAndTimeAndABrokenCacheIsHarmless)
{
    const auto first = image(8192, 6);
    const auto second = image(8192, 7);
    const ImageHashes h1 = hash_image(first.data(), first.size());
    const ImageHashes h2 = hash_image(second.data(), second.size());
    const auto list = [&](const ImageHashes& h, const char* game) {
        return "game ( name \"" + QByteArray(game) + "\" rom ( name x.pce size 8192 crc " + hex_crc(h) + " sha1 " +
               QByteArray::fromStdString(h.sha1) + " ) )\n";
    };
    QDir(folder_.path()).mkpath(QStringLiteral("dat"));
    const QString folder = folder_.filePath(QStringLiteral("dat"));
    const QString cache = folder_.filePath(QStringLiteral("cache/dat-folder.cache"));
    const QString list_file = write(QStringLiteral("dat/a.dat"), list(h1, "Test First (Fixture)"));
    write(QStringLiteral("dat/b.dat"), "game ( name \"Broken\"\n");
    const QDateTime when = QFileInfo(list_file).lastModified();

    const auto load = [&] {
        GameDatabase db;
        db.load_folder(folder, cache);
        return db;
    };
    const GameDatabase fresh = load();
    ASSERT_TRUE(QFileInfo::exists(cache));
    const GameDatabase cached = load();
    EXPECT_EQ(message_texts(cached), message_texts(fresh)) << "a broken list is reported on every run";
    ASSERT_EQ(cached.lists().size(), 1u);
    EXPECT_EQ(cached.lists()[0].source, list_file.toStdString());
    EXPECT_EQ(cached.judge(8192, h1).game_name, "Test First (Fixture)");

    // Same size and time, other content: the cache answers (which is how it is told apart from a
    // fresh read); another time: the file is read again.
    const QByteArray other = list(h2, "Test Other (Fixture)");
    ASSERT_EQ(other.size(), list(h1, "Test First (Fixture)").size());
    write(QStringLiteral("dat/a.dat"), other);
    {
        QFile touch(list_file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(when, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(load().judge(8192, h1).kind, Verdict::Kind::verified);
    {
        QFile touch(list_file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(when.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(load().judge(8192, h2).game_name, "Test Other (Fixture)");
    EXPECT_EQ(load().judge(8192, h1).kind, Verdict::Kind::unknown);

    // A cache cut short, or overwritten with other bytes, is read past: the folder is read again.
    QByteArray whole;
    {
        QFile file(cache);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    for (const QByteArray& broken : {whole.left(whole.size() / 2), QByteArray(whole.size(), 'x'), QByteArray()}) {
        {
            // Each run writes the cache anew (a new file in its place), so it is opened each time.
            QFile file(cache);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(broken), broken.size());
        }
        const GameDatabase again = load();
        EXPECT_EQ(again.judge(8192, h2).game_name, "Test Other (Fixture)");
        EXPECT_EQ(message_texts(again), message_texts(fresh));
    }
}

TEST_F(UserLists, TheListLoadedLastWinsAmongEqualMatches)
{
    const auto bytes = image(8192, 3);
    const ImageHashes h = hash_image(bytes.data(), bytes.size());
    const QByteArray rom =
        " ( name x size 8192 crc " + hex_crc(h) + " sha1 " + QByteArray::fromStdString(h.sha1) + " ) )\n";
    GameDatabase db;
    db.load_file(write(QStringLiteral("a.dat"), "game ( name \"Test Old (Fixture)\" rom" + rom));
    db.load_file(write(QStringLiteral("b.dat"), "game ( name \"Test New (Fixture)\" rom" + rom));
    EXPECT_EQ(db.judge(bytes.size(), h).game_name, "Test New (Fixture)");
    EXPECT_EQ(db.lists().front().name, "a.dat") << "a list without a header is named after its file";
}

TEST_F(UserLists, ABadFileIsReportedWithItsLineAndTheOthersStillLoad)
{
    const QByteArray good_rom = "rom ( name \"Good (Fixture).pce\" size 8192 crc 01234567 )";
    struct Case {
        const char* file;
        QByteArray content;
        std::string expected;     // in the message, after "FILE:"
        std::size_t entries;      // kept from this file
        bool one_message = false; // the file gets no other message
    };
    const Case cases[] = {
        {"unclosed.dat", "game ( name \"A\"\n" + good_rom + "\n\n", "1: a \"(\" opened here is never closed", 0},
        {"stray.dat", "game ( name \"A\" " + good_rom + " )\n)\n", "2: a \")\" closes nothing", 0},
        {"quote.dat", "clrmamepro (\n name \"Broken\n)\n", "2: a quoted text is not closed", 0},
        {"novalue.dat", "game (\n name\n)\n", "3: \"name\" has no value", 0},
        {"deep.dat", QByteArray("a ( ").repeated(20) + QByteArray(")").repeated(20), "1: blocks nest too deep", 0},
        {"badcrc.dat",
         "game ( name \"A\"\n rom ( name \"Bad (Fixture).pce\" size 8192 crc XYZ )\n)\ngame ( name \"B\" " + good_rom +
             " )\n",
         "2: \"Bad (Fixture).pce\" has a bad crc \"XYZ\"; entry skipped", 1},
        {"badsha.dat", "game ( name \"A\"\n\n rom ( name \"Bad.pce\" size 8192 crc 01234567 sha1 123 )\n)\n",
         "3: \"Bad.pce\" has a bad sha1", 0},
        {"nosize.dat", "game ( name \"A\" rom ( name \"Bad.pce\" crc 01234567 ) )\n", "1: \"Bad.pce\" has no size", 0},
        // A hostile file's names and words are cut short in messages.
        {"longname.dat", "game ( name \"A\" rom ( name \"" + QByteArray(100, 'n') + "\" size 8192 crc XYZ ) )\n",
         "1: \"" + std::string(80, 'n') + "...\" has a bad crc \"XYZ\"; entry skipped", 0},
        {"longword.dat", "game (\n " + QByteArray(100, 'w') + "\n)\n",
         "3: \"" + std::string(60, 'w') + "...\" has no value", 0},
        {"broken.xml",
         "<datafile>\n<game name=\"A\">\n<rom name=\"a\" size=\"1\" crc=\"00000001\">\n</game>\n</datafile>\n",
         "4: not well-formed XML", 0},
        {"other.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gamelist>\n<!--\nlicense:CC0-1.0\n-->\n<gamelist name=\"x\">\n"
         "</gamelist>\n",
         "6: the root element is <gamelist>, neither a Logiqx <datafile> nor a MAME <softwarelist>", 0},
        {"attributes.xml", "<datafile>\n<game" + QByteArray(" a=\"1\"").repeated(65) + "/></datafile>",
         "2: the element <game> has more than 64 attributes", 0},
        {"huge.xml", "<datafile>" + QByteArray(8 * 1024 * 1024, ' ') + "</datafile>",
         " " + std::to_string(8 * 1024 * 1024 + 21) + " bytes of XML, more than any game list holds (8 MB at most)", 0},
        {"broken-mame.xml", "<softwarelist>\n<software name=\"a\">\n</softwarelist>\n",
         "3: not a well-formed MAME software list", 0},
        {"empty.dat", "", " holds no ROM entries", 0},
        // Binary garbage, wherever it sits, is said once, at its first line.
        {"zero-bytes.dat", "game ( name \"A\"\n" + good_rom + "\n" + QByteArray(100, '\0') + "\n)\n" + QByteArray(3, '\0'),
         "3: byte 0x00 is no text (103 such bytes in the file): the file is damaged or is no game list; get a "
         "fresh copy of it; the file was not loaded",
         0, true},
        {"control.xml", "<datafile>\n<game name=\"A\">\x01\x02</game>\n</datafile>\n",
         "2: byte 0x01 is no text (2 such", 0, true},
    };
    GameDatabase db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t before = db.entry_count();
        const std::size_t messages_before = db.messages().size();
        const QString path = write(QString::fromLatin1(c.file), c.content);
        db.load_file(path);
        EXPECT_TRUE(has_message(db, path.toStdString() + ":" + c.expected)) << all_messages(db);
        if (c.one_message) {
            EXPECT_EQ(db.messages().size() - messages_before, 1u) << all_messages(db);
        }
        EXPECT_EQ(db.entry_count() - before, c.entries);
    }
    // Text as old editors leave it is no garbage: tabs, CR LF, a form feed, a closing Ctrl-Z.
    const std::size_t messages_before = db.messages().size();
    db.load_file(write(QStringLiteral("dos.dat"), "game (\tname \"A\"\r\n\f" + good_rom + "\r\n)\r\n\x1A"));
    EXPECT_EQ(db.messages().size(), messages_before) << all_messages(db);
    db.load_file(folder_.filePath(QStringLiteral("missing.dat")));
    EXPECT_TRUE(has_message(db, "missing.dat: no such file")) << all_messages(db);
    db.load_shipped();
    EXPECT_EQ(db.entry_count(), 2u + 935u) << "the shipped lists load after the bad files";
}

} // namespace
} // namespace zorvi
