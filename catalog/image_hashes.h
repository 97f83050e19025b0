#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <QCryptographicHash>

namespace zorvi {

// The four checksums collectors compare a dump by. The digests are lowercase hex, as the game
// lists and most tools print them.
struct ImageHashes {
    std::uint32_t crc32 = 0;
    std::string md5;
    std::string sha1;
    std::string sha256;
};

// The CRC-32 as 8 lowercase hex digits.
std::string crc32_hex(std::uint32_t crc);

// Takes an image block by block (as it is dumped or read from a file), so no second pass over the
// bytes is needed and the whole image never has to be in memory. add() allocates nothing.
class ImageHasher {
public:
    ImageHasher();

    void add(const unsigned char* data, std::size_t size);
    // The checksums of everything added so far; the hasher starts over afterwards.
    ImageHashes finish();
    std::uint64_t size() const { return size_; }
    // The CRC-32 of everything added so far (a cheap look at a prefix before hashing it in full).
    std::uint32_t crc32() const { return crc_; }

private:
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    QCryptographicHash md5_;
    QCryptographicHash sha1_;
    QCryptographicHash sha256_;
};

// The checksums of one buffer.
ImageHashes hash_image(const unsigned char* data, std::size_t size);

} // namespace zorvi
