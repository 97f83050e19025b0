/*
 * Checks hash_image and ImageHasher against fixed digests: one call over a whole buffer for short
 * inputs, and the incremental add and finish path over a million bytes fed in blocks. bytes() lets
 * std::string text feed the byte-pointer interfaces.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/image_hashes.h"

namespace zorvi {
namespace {

const unsigned char* bytes(const std::string& text)
{
    // Points into the string's own storage, so the pointer is valid only while that string lives;
    // each use here ends within the statement that holds the string.
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Published digests: the FIPS 180 / RFC 1321 examples and the CRC-32 check value.
TEST(ImageHasher, GivesThePublishedDigests)
{
    struct Case {
        std::string input;
        const char* crc32;
        const char* md5;
        const char* sha1;
        const char* sha256;
    };
    const Case cases[] = {
        {"", "00000000", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "352441c2", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"123456789", "cbf43926", "25f9e794323b453885f5181f1b624d0b", "f7c3bc1d808e04732adf679965ccc34ca7ae3441",
         "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ImageHashes h = hash_image(bytes(c.input), c.input.size());
        EXPECT_EQ(crc32_hex(h.crc32), c.crc32);
        EXPECT_EQ(h.md5, c.md5);
        EXPECT_EQ(h.sha1, c.sha1);
        EXPECT_EQ(h.sha256, c.sha256);
    }
}

// A million 'a's fed in blocks give the published long-message digests (the CRC-32 as Python's
// zlib computes it), and the hasher starts over after finish().
TEST(ImageHasher, BlockByBlockEqualsTheWholeAndStartsOverAfterFinish)
{
    const std::vector<unsigned char> block(1000, 'a');
    ImageHasher hasher;
    // Eight bytes are added and then dropped by finish(). If finish() did not start over, every
    // digest below would include them.
    hasher.add(bytes("leftover"), 8);
    hasher.finish();
    for (int i = 0; i < 1000; ++i)
        hasher.add(block.data(), block.size());
    // size() counts the bytes added since the last finish(): 1000 blocks × 1000 bytes.
    EXPECT_EQ(hasher.size(), 1000000u);
    const ImageHashes h = hasher.finish();
    EXPECT_EQ(h.crc32, 0xdc25bfbcu);
    EXPECT_EQ(h.md5, "7707d6ae4e027c70eea2a935c2296f21");
    EXPECT_EQ(h.sha1, "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
    EXPECT_EQ(h.sha256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // finish() resets the count along with the digests.
    EXPECT_EQ(hasher.size(), 0u);
}

} // namespace
} // namespace zorvi
