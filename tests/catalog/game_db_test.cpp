#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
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

bool has_message(const GameDatabase& db, const std::string& part)
{
    for (const std::string& message : db.messages()) {
        if (message.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string all_messages(const GameDatabase& db)
{
    std::string text;
    for (const std::string& message : db.messages())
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
    ASSERT_EQ(db.lists().size(), 3u);
    EXPECT_EQ(db.entries().size(), 495u + 5u + 8u);
    bool pce = false;
    for (const GameList& list : db.lists()) {
        EXPECT_EQ(list.source, "built-in");
        if (list.name == "NEC - PC Engine - TurboGrafx 16") {
            pce = true;
            EXPECT_EQ(list.version, "2026.08.01");
        }
    }
    EXPECT_TRUE(pce);

    const Verdict kai = db.judge(524288, listed(0xFDE08D6D, kai_md5, kai_sha1));
    EXPECT_EQ(kai.kind, Verdict::Kind::verified);
    EXPECT_EQ(kai.game_name, "1943 Kai (Japan)");
    EXPECT_EQ(kai.rom_name, "1943 Kai (Japan).pce");
    EXPECT_FALSE(kai.supergrafx);
    EXPECT_FALSE(kai.crc_only);
    EXPECT_EQ(
        verdict_line(kai).toStdString(), "Verified: 1943 Kai (Japan) — NEC - PC Engine - TurboGrafx 16 (2026.08.01)");

    const Verdict sgx = db.judge(
        1048576, listed(0x8C4588E2, "30686dba4795521174658de2492e0046", "66873b0e0cc699aa75daf06a3f74c0508037e605"));
    EXPECT_EQ(sgx.kind, Verdict::Kind::verified);
    EXPECT_EQ(sgx.list_name, "NEC - PC Engine SuperGrafx");
    EXPECT_TRUE(sgx.supergrafx);

    // The system cards carry a CRC-32 only: any size matches, and the verdict says how it matched.
    const Verdict card = db.judge(262144, listed(0x3F9F95A4, "", "0000000000000000000000000000000000000000"));
    EXPECT_EQ(card.kind, Verdict::Kind::verified);
    EXPECT_TRUE(card.crc_only);
    EXPECT_EQ(card.game_name, "CD-ROM System (Japan) (v1.0)");
    EXPECT_NE(verdict_line(card).indexOf(QStringLiteral("CRC-32 alone")), -1);
}

TEST(GameDatabase, SameCrcButAnotherSha1OrSizeIsNeverVerified)
{
    GameDatabase db;
    db.load_shipped();
    const Verdict other_sha1
        = db.judge(524288, listed(0xFDE08D6D, kai_md5, "3ac86354155ca01859c53e2f2287a715cd3fca14"));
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

TEST_F(UserLists, BothFormatsFromTheDatFolderAndExtraFilesAreVerifiedByName)
{
    const auto one = image(32768, 1);
    const auto two = image(16384, 2);
    const ImageHashes h1 = hash_image(one.data(), one.size());
    const ImageHashes h2 = hash_image(two.data(), two.size());

    QDir(folder_.path()).mkpath(QStringLiteral("zorvi-dumper/dat"));
    write(QStringLiteral("zorvi-dumper/dat/fixture.dat"),
        "clrmamepro (\n\tname \"Fixture List\"\n\tversion \"0.1\"\n)\n\ngame (\n\tname \"Test Card One "
        "(Fixture)\"\n"
        "\trom ( name \"Test Card One (Fixture).pce\" size 32768 crc "
            + hex_crc(h1) + " md5 " + QByteArray::fromStdString(h1.md5) + " sha1 "
            + QByteArray::fromStdString(h1.sha1).toUpper() + " )\n)\n");
    write(QStringLiteral("zorvi-dumper/dat/ignored.txt"), "not a list, and not loaded: only *.dat are");
    const QString xml = write(QStringLiteral("fixture.xml"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
        "\"http://www.logiqx.com/Dats/datafile.dtd\">\n<datafile>\n<header>\n<name>Fixture XML</name>\n"
        "<version>7</version>\n</header>\n<game name=\"Test Card Two (Fixture)\">\n<rom name=\"Test Card Two "
        "(Fixture).sgx\" size=\"16384\" crc=\""
            + hex_crc(h2).toLower() + "\" sha1=\"" + QByteArray::fromStdString(h2.sha1)
            + "\"/>\n</game>\n</datafile>\n");

    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder_.path().toUtf8());
    const GameDatabase db = GameDatabase::load_all({xml});
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);

    EXPECT_TRUE(db.messages().empty()) << all_messages(db);
    ASSERT_EQ(db.lists().size(), 5u);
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

    // The MD5 is checked too where the list gives one: a forged SHA-1 match is still caught.
    ImageHashes forged = h1;
    forged.md5[0] = forged.md5[0] == '0' ? '1' : '0';
    const Verdict v3 = db.judge(one.size(), forged);
    EXPECT_EQ(v3.kind, Verdict::Kind::differs);
    EXPECT_EQ(v3.mismatch, "MD5");
}

TEST_F(UserLists, TheListLoadedLastWinsAmongEqualMatches)
{
    const auto bytes = image(8192, 3);
    const ImageHashes h = hash_image(bytes.data(), bytes.size());
    const QByteArray rom
        = " ( name x size 8192 crc " + hex_crc(h) + " sha1 " + QByteArray::fromStdString(h.sha1) + " ) )\n";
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
        std::string expected; // in the message, after "FILE:"
        std::size_t entries; // kept from this file
    };
    const Case cases[] = {
        {"unclosed.dat", "game ( name \"A\"\n" + good_rom + "\n\n", "1: a \"(\" opened here is never closed", 0},
        {"stray.dat", "game ( name \"A\" " + good_rom + " )\n)\n", "2: a \")\" closes nothing", 0},
        {"quote.dat", "clrmamepro (\n name \"Broken\n)\n", "2: a quoted text is not closed", 0},
        {"novalue.dat", "game (\n name\n)\n", "3: \"name\" has no value", 0},
        {"deep.dat", QByteArray("a ( ").repeated(20) + QByteArray(")").repeated(20), "1: blocks nest too deep", 0},
        {"badcrc.dat",
            "game ( name \"A\"\n rom ( name \"Bad (Fixture).pce\" size 8192 crc XYZ )\n)\ngame ( name \"B\" " + good_rom
                + " )\n",
            "2: \"Bad (Fixture).pce\" has a bad crc \"XYZ\"; entry skipped", 1},
        {"badsha.dat", "game ( name \"A\"\n\n rom ( name \"Bad.pce\" size 8192 crc 01234567 sha1 123 )\n)\n",
            "3: \"Bad.pce\" has a bad sha1", 0},
        {"nosize.dat", "game ( name \"A\" rom ( name \"Bad.pce\" crc 01234567 ) )\n", "1: \"Bad.pce\" has no size", 0},
        {"broken.xml",
            "<datafile>\n<game name=\"A\">\n<rom name=\"a\" size=\"1\" crc=\"00000001\">\n</game>\n</datafile>\n",
            "4: not well-formed XML", 0},
        {"other.xml", "<?xml version=\"1.0\"?>\n<html></html>\n", "1: no <datafile> element", 0},
        {"empty.dat", "", " holds no ROM entries", 0},
    };
    GameDatabase db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t before = db.entries().size();
        const QString path = write(QString::fromLatin1(c.file), c.content);
        db.load_file(path);
        EXPECT_TRUE(has_message(db, path.toStdString() + ":" + c.expected)) << all_messages(db);
        EXPECT_EQ(db.entries().size() - before, c.entries);
    }
    db.load_file(folder_.filePath(QStringLiteral("missing.dat")));
    EXPECT_TRUE(has_message(db, "missing.dat: no such file")) << all_messages(db);
    db.load_shipped();
    EXPECT_EQ(db.entries().size(), 1u + 508u) << "the shipped lists load after the bad files";
}

} // namespace
} // namespace zorvi
