/*
 * Feeds an image's bytes once into a running zlib CRC-32 and Qt MD5, SHA-1 and SHA-256 digests, so
 * blocks read from a file, or one buffer, give all four checksums without a second pass. finish()
 * reads the results and resets the hasher for the next image.
 */
#include "catalog/image_hashes.h"

#include "card/text_words.h"

#include <zlib.h>

namespace zorvi {

std::string crc32_hex(std::uint32_t crc)
{
    return lower(hex_digits(crc, 8));
}

ImageHasher::ImageHasher()
    : md5_(QCryptographicHash::Md5), sha1_(QCryptographicHash::Sha1), sha256_(QCryptographicHash::Sha256)
{
}

void ImageHasher::add(const unsigned char* data, std::size_t size)
{
    if (size == 0)
        return;
    // crc32_z takes a size_t length, so a block of any size is one call.
    crc_ = static_cast<std::uint32_t>(::crc32_z(crc_, data, size));
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    md5_.addData(bytes);
    sha1_.addData(bytes);
    sha256_.addData(bytes);
    size_ += size;
}

ImageHashes ImageHasher::finish()
{
    ImageHashes hashes;
    hashes.crc32 = crc_;
    hashes.md5 = md5_.result().toHex().toStdString();
    hashes.sha1 = sha1_.result().toHex().toStdString();
    hashes.sha256 = sha256_.result().toHex().toStdString();
    // The reset lets one hasher judge another image.
    crc_ = 0;
    size_ = 0;
    md5_.reset();
    sha1_.reset();
    sha256_.reset();
    return hashes;
}

ImageHashes hash_image(const unsigned char* data, std::size_t size)
{
    ImageHasher hasher;
    hasher.add(data, size);
    return hasher.finish();
}

} // namespace zorvi
