/*
 * Checks identify_file on files written to a temporary folder, judged against a game list built
 * inside each test. Each test writes bytes through write(), runs identify_file with db_ and
 * compares fields of the returned FileIdentity. db_ starts empty, so a verdict can be verified
 * only after list_fixture has loaded a list entry for the exact image. Images come from
 * fixture_image, a seeded pseudo-random fill, or from the simulator's demo card and backup RAM.
 * The last test calls image_bit_order on its own, without a file.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "catalog/image_hashes.h"
#include "device/commands.h"
#include "sim/demo_cards.h"

namespace zorvi {
namespace {

using Bytes = std::vector<unsigned char>;

// A made-up image whose reset vector's high byte is 0xE3, as a card's is in normal order.
Bytes fixture_image(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    // The seed is spread by a multiplication and then offset by 1, so seed 0 still starts from
    // state 1; the same seed always gives the same bytes.
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        // Each byte takes one linear congruential step and keeps only the top 8 bits, since the
        // low bits of such a step repeat with short periods.
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
    }
    // Byte 0x1FFF exists only in images of at least 0x2000 bytes; smaller ones stay wholly random.
    if (size > 0x1FFF)
        bytes[0x1FFF] = 0xE3;
    return bytes;
}

// Takes its argument by value, so the caller's vector keeps its order while the copy has the bits
// of every byte reversed.
Bytes reversed(Bytes bytes)
{
    reverse_bits(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Concatenates `times` copies, for example 20 × 131072 = 2621440 bytes; a count of zero or less
// gives an empty vector.
Bytes repeated(const Bytes& bytes, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

class IdentifyFile : public ::testing::Test {
protected:
    // Creates or overwrites `name` in the fixture's folder and returns the full path. The
    // temporary ofstream closes at the end of its statement, so the file is complete before
    // identify_file opens it.
    QString write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return QString::fromStdString(path);
    }

    // A test list naming `image` "Test Card (Fixture)", its checksums computed here.
    void list_fixture(const Bytes& image)
    {
        // The checksums are those of the bare image, with no header and in normal order. Only a
        // view that recovers exactly these bytes can therefore be verified.
        const ImageHashes h = hash_image(image.data(), image.size());
        const std::string dat =
            "clrmamepro ( name \"Fixture List\" version \"1\" )\ngame ( name \"Test Card (Fixture)\" "
            "rom ( name \"Test Card (Fixture).pce\" size " +
            std::to_string(image.size()) + " crc " + crc32_hex(h.crc32) + " sha1 " + h.sha1 + " ) )\n";
        db_.load_bytes(QByteArray::fromStdString(dat), QStringLiteral("fixture.dat"));
        // Fails on any parser message, so a malformed list shows up here rather than as an
        // unexplained unknown verdict later.
        ASSERT_TRUE(db_.messages().empty());
    }

    // Gives each test a fresh folder, which QTemporaryDir removes with its files when the fixture
    // is destroyed.
    QTemporaryDir folder_;
    GameDatabase db_;
};

TEST_F(IdentifyFile, AListedImageIsVerifiedWithOrWithoutACopierHeader)
{
    const Bytes image = fixture_image(131072, 1);
    list_fixture(image);
    // 512 zero bytes stand before the 131072-byte image: file_size counts them, while image.size
    // and the hashes must describe only the bytes after them.
    Bytes with_header(512, 0);
    with_header.insert(with_header.end(), image.begin(), image.end());

    // Each tuple holds the file name, the file's bytes and the header_skipped value expected for
    // them.
    for (const auto& [name, bytes, skipped] : {std::tuple{"plain.pce", image, 0u}, {"header.pce", with_header, 512u}}) {
        SCOPED_TRACE(name);
        const FileIdentity id = identify_file(write(name, bytes), db_);
        ASSERT_TRUE(id.result.ok()) << message_text(id.result.reason).toStdString();
        EXPECT_EQ(id.file_size, bytes.size());
        EXPECT_EQ(id.header_skipped, skipped);
        EXPECT_EQ(id.image.size, image.size());
        EXPECT_EQ(id.image.hashes.sha256, hash_image(image.data(), image.size()).sha256);
        EXPECT_EQ(id.image.verdict.kind, Verdict::Kind::verified);
        EXPECT_EQ(id.image.verdict.game_name, "Test Card (Fixture)");
        EXPECT_EQ(id.bit_order, BitOrder::normal);
        EXPECT_FALSE(id.reversed);
        EXPECT_EQ(id.size_check, SizeCheck::fits);
    }
}

TEST_F(IdentifyFile, AnImageInUsBitOrderIsJudgedInNormalOrderToo)
{
    const Bytes image = fixture_image(262144, 2);
    list_fixture(image);
    // The file holds the 262144 bytes bit-reversed. The hashes of the stored bytes match nothing,
    // so image's verdict is unknown, while id.reversed judges the bytes turned back and finds the
    // list entry.
    const FileIdentity id = identify_file(write("us.pce", reversed(image)), db_);
    ASSERT_TRUE(id.result.ok()) << message_text(id.result.reason).toStdString();
    EXPECT_EQ(id.bit_order, BitOrder::us);
    EXPECT_EQ(id.reset_vector_high, 0xC7); // 0xE3 with its bits reversed
    EXPECT_EQ(id.image.verdict.kind, Verdict::Kind::unknown);
    ASSERT_TRUE(id.reversed);
    EXPECT_TRUE(id.reversed->bits_reversed);
    EXPECT_EQ(id.reversed->verdict.kind, Verdict::Kind::verified);
    EXPECT_EQ(id.size_check, SizeCheck::fits);
}

TEST_F(IdentifyFile, AnOverdumpIsKnownByItsStart)
{
    // A 128 KB card read as 2560 KB: twenty copies. Stored as read, and in US order.
    const Bytes image = fixture_image(131072, 3);
    list_fixture(image);
    for (const bool us : {false, true}) {
        SCOPED_TRACE(us ? "US order" : "normal order");
        // Twenty copies make 2621440 bytes (2560 KB). The whole file matches no entry, so the
        // match must come from the prefix whose size title_size gives.
        const Bytes overdump = repeated(us ? reversed(image) : image, 20);
        const FileIdentity id = identify_file(write("over.pce", overdump), db_);
        ASSERT_TRUE(id.result.ok()) << message_text(id.result.reason).toStdString();
        EXPECT_EQ(id.image.verdict.kind, Verdict::Kind::unknown);
        EXPECT_EQ(id.size_check, SizeCheck::oversized);
        EXPECT_EQ(id.title_source, TitleSource::game_list);
        EXPECT_EQ(id.title_size, image.size());
        ASSERT_TRUE(id.prefix);
        // The prefix is judged in the order that matched, so it is reversed exactly when the file
        // was.
        EXPECT_EQ(id.prefix->bits_reversed, us);
        EXPECT_EQ(id.prefix->verdict.kind, Verdict::Kind::verified);
        EXPECT_EQ(id.prefix->verdict.game_name, "Test Card (Fixture)");
    }
}

TEST_F(IdentifyFile, AFileShorterOrLongerThanItsHeaderTitleIsSaidToBe)
{
    // The demo card's header is the title table's 512 KB "1943 Kai" (its other bytes are made up).
    const Bytes card = make_demo_card().rom();
    ASSERT_EQ(card.size(), 524288u);
    struct Case {
        const char* name;
        Bytes bytes;
        SizeCheck check;
    };
    // Half is 262144 of the header's 524288 bytes, so incomplete. Five mirrors make 2621440 bytes,
    // so oversized. The US cases must give the same checks after reversal.
    const Case cases[] = {
        {"whole", card, SizeCheck::fits},
        {"half", Bytes(card.begin(), card.begin() + 262144), SizeCheck::incomplete},
        {"2560 KB of mirrors", repeated(card, 5), SizeCheck::oversized},
        // A US card's bytes come bit-reversed: the title is found by reversing them back.
        {"whole, in US order", reversed(card), SizeCheck::fits},
        {"2560 KB of mirrors, in US order", reversed(repeated(card, 5)), SizeCheck::oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileIdentity id = identify_file(write("demo.pce", c.bytes), db_);
        ASSERT_TRUE(id.result.ok()) << message_text(id.result.reason).toStdString();
        ASSERT_TRUE(id.header_title);
        EXPECT_EQ(id.header_title->title.toStdString(), "1943 Kai");
        // The expected header is always the normal-order card's first 512 bytes, even for the
        // reversed files.
        EXPECT_EQ(id.header, Bytes(card.begin(), card.begin() + 512)) << "the header in the order that found it";
        EXPECT_EQ(id.title_source, TitleSource::header);
        EXPECT_EQ(id.title_size, 524288u);
        EXPECT_EQ(id.size_check, c.check);
        // A prefix exists only for oversized files. Its SHA-1 equals the card's because the first
        // 524288 bytes, in the order that found the title, are the card itself.
        EXPECT_EQ(id.prefix.has_value(), c.check == SizeCheck::oversized);
        if (id.prefix) {
            EXPECT_EQ(id.prefix->hashes.sha1, hash_image(card.data(), card.size()).sha1);
        }
    }
}

// A backup-RAM image is told by its size and its header, whether it holds one bank or all four,
// unformatted banks included; a file of that size without the header is not one.
TEST_F(IdentifyFile, ABackupRamImageIsToldWithItsSaves)
{
    TennokoeOptions bank2_unformatted;
    bank2_unformatted.unformatted_bank = 2;
    // 8192 bytes: four banks of 2048, with bank 2 left unformatted.
    const Bytes ram = tennokoe_bank_ram(bank2_unformatted);
    Bytes with_header(512, 0);
    with_header.insert(with_header.end(), ram.begin(), ram.end());
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::size_t> saves; // per bank; empty: no backup-RAM image
    };
    // bank4.bram is the last 2048 bytes, from offset 6144. blank.bram has the right size but no
    // header. copier.pce is 8704 bytes, which is read as a ROM after a copier header.
    const Case cases[] = {
        {"all.bram", ram, {3, 0, 0, 2}},
        {"bank4.bram", Bytes(ram.begin() + 3 * 2048, ram.end()), {2}},
        {"blank.bram", Bytes(8192, 0x00), {}},
        {"copier.pce", with_header, {}}, // 512 bytes before 8 KB: a copier's header, so a ROM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileIdentity id = identify_file(write(c.name, c.bytes), db_);
        ASSERT_TRUE(id.result.ok()) << message_text(id.result.reason).toStdString();
        std::vector<std::size_t> saves;
        // backup_ram holds one entry per bank found, so the vector's length gives the bank count,
        // and an empty vector means the file was not taken as backup RAM.
        for (const BramBank& bank : id.backup_ram)
            saves.push_back(bank.saves.size());
        EXPECT_EQ(saves, c.saves);
    }
    const FileIdentity all = identify_file(write("all.bram", ram), db_);
    ASSERT_EQ(all.backup_ram.size(), 4u);
    // Index 1 is bank 2: it is unformatted, so it has zero saves and formatted is false. Bank 3
    // also has zero saves but is formatted.
    EXPECT_FALSE(all.backup_ram[1].formatted);
    EXPECT_EQ(all.backup_ram[0].saves[1].name, "MODEL A2");
}

TEST_F(IdentifyFile, WhatCannotBeReadIsSaid)
{
    // Turns the result's reason into its message text, so each case compares readable wording.
    const auto why = [](const FileIdentity& id) { return message_text(id.result.reason).toStdString(); };
    EXPECT_EQ(why(identify_file(folder_.filePath(QStringLiteral("missing.pce")), db_)), "no such file");
    // The folder's own path exists but is a directory.
    EXPECT_EQ(why(identify_file(folder_.path(), db_)), "not a regular file");
    EXPECT_EQ(why(identify_file(write("empty.pce", {}), db_)), "is empty");
    // Three bytes are still hashed and accepted. They are too few to reach byte 0x1FFF, so the
    // order is too_small and no header is reported.
    const FileIdentity tiny = identify_file(write("tiny.pce", {1, 2, 3}), db_);
    EXPECT_TRUE(tiny.result.ok()) << why(tiny);
    EXPECT_EQ(tiny.image.hashes.crc32, hash_image(Bytes{1, 2, 3}.data(), 3).crc32);
    EXPECT_EQ(tiny.bit_order, BitOrder::too_small);
    EXPECT_TRUE(tiny.header.empty());
    const FileIdentity header_size = identify_file(write("512.pce", Bytes(512, 7)), db_);
    // A header is skipped only when image bytes follow it, so 512 bytes are taken as image, not as
    // a header alone.
    EXPECT_EQ(header_size.header_skipped, 0u) << "a file of 512 bytes is all image";
    EXPECT_EQ(header_size.image.size, 512u);

    // Larger than the largest card after a copier header: refused by its size alone, unread (a
    // sparse file of 3 GB would take a minute to hash).
    EXPECT_EQ(largest_image_file(), 2560u * 1024 + 512);
    // Tests the limit itself (accepted), one byte over (refused) and 3 GiB (3 << 30 bytes,
    // refused).
    for (const std::uint64_t size : {largest_image_file(), largest_image_file() + 1, std::uint64_t{3} << 30}) {
        SCOPED_TRACE(size);
        // Writing empty bytes truncates the file left by the previous pass; resize_file then
        // extends it to `size`, and the added bytes read as zeros.
        const QString big = write("big.pce", {});
        std::filesystem::resize_file(big.toStdString(), size);
        const FileIdentity id = identify_file(big, db_);
        const bool refused = size > largest_image_file();
        EXPECT_EQ(id.result == Outcome::bad_file_size, refused);
        if (refused)
            EXPECT_EQ(why(id), "is no HuCard image: it has " + std::to_string(size) +
                                   " bytes, more than the largest HuCard (2560 KB, 2621440 bytes) even with a "
                                   "copier header; nothing was read");
        else
            EXPECT_EQ(id.image.size, size - copier_header_size) << why(id);
    }
}

TEST(ImageBitOrder, TheResetVectorAndTheRegionCheckTellTheOrder)
{
    const unsigned char check[] = {0xAD, 0x00, 0x10, 0x29, 0x40, 0xF0};
    // Each image is exactly 0x2000 bytes, so byte 0x1FFF, the reset vector's high byte, is its
    // last byte; the region check sits at 0x100.
    Bytes with_check(0x2000, 0);
    std::copy(std::begin(check), std::end(check), with_check.begin() + 0x100);
    struct Case {
        const char* name;
        Bytes image;
        unsigned char reset_high;
        BitOrder order;
    };
    // When the reset byte is neither 0xE3 nor 0xC7, the region check decides, even for 0xEF.
    // Without it, 0xFF and 0x12 stay unclear.
    const Case cases[] = {
        {"0xE3", Bytes(0x2000, 0), 0xE3, BitOrder::normal},
        {"0xC7, 0xE3 reversed", Bytes(0x2000, 0), 0xC7, BitOrder::us},
        {"0xFF without a region check", Bytes(0x2000, 0), 0xFF, BitOrder::unclear},
        {"0x12 either way round", Bytes(0x2000, 0), 0x12, BitOrder::unclear},
        {"0xFF with a region check", with_check, 0xFF, BitOrder::normal},
        {"0xFF with a reversed region check", reversed(with_check), 0xFF, BitOrder::us},
        {"0xEF with a reversed region check", reversed(with_check), 0xEF, BitOrder::us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = c.image;
        // The reset byte is set after any reversal, so it is stored exactly as the case gives it.
        image[0x1FFF] = c.reset_high;
        EXPECT_EQ(image_bit_order(image.data(), image.size()), c.order);
    }
    // One byte short of 0x2000 leaves no byte 0x1FFF, so the order cannot be judged.
    EXPECT_EQ(image_bit_order(with_check.data(), 0x1FFF), BitOrder::too_small);
}

} // namespace
} // namespace zorvi
