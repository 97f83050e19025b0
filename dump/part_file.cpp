#include "dump/part_file.h"

#include <array>
#include <cstring>
#include <filesystem>

#include <QFile>

#include "card/crc32.h"
#include "device/file_path.h"
#include "card/text_words.h"

namespace zorvi {

namespace {

constexpr const char* part_suffix = ".part";

} // namespace

std::string part_path_for(const std::string& final_path)
{
    const std::filesystem::path path = fs_path(final_path);
    const std::string name = utf8_of(path.filename());
    const auto longest = static_cast<std::size_t>(longest_name_in(final_path));
    if (name.size() + std::strlen(part_suffix) <= longest)
        return final_path + part_suffix;
    // The same long NAME always gets the same shorter part name, so that two dumps to it still
    // meet at one part file.
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
    const std::string checksum = "~" + hex_digits(crc32_buffer(static_cast<int>(name.size()), bytes), 8);
    std::string shorter = name.substr(0, longest - checksum.size() - std::strlen(part_suffix));
    // Cut at a whole UTF-8 character.
    while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
        shorter.pop_back();
    if (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0x80) != 0)
        shorter.pop_back();
    return utf8_of(path.parent_path() / fs_path(shorter + checksum + part_suffix));
}

bool PartFile::same_content_as(const std::string& other)
{
    QFile file(qtext(other));
    if (!is_open() || !file.open(QIODevice::ReadOnly))
        return false;
    std::array<unsigned char, 65536> mine{};
    std::array<char, 65536> theirs{};
    std::int64_t offset = 0;
    for (;;) {
        const qint64 got = file.read(theirs.data(), static_cast<qint64>(theirs.size()));
        if (got < 0)
            return false;
        if (got == 0)
            // Their end must be the part's end too: one byte more would still read.
            return !read_at(offset, mine.data(), 1).ok();
        if (!read_at(offset, mine.data(), static_cast<std::size_t>(got)).ok() ||
            std::memcmp(mine.data(), theirs.data(), static_cast<std::size_t>(got)) != 0)
            return false;
        offset += got;
    }
}

Result PartFile::in_use(const std::string& final_path, const std::string& part)
{
    return failed(Outcome::file_open_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "another dump is writing %1 (its part file %2 is in use); wait for it to "
                                              "end, or choose another file"),
                   {qtext(final_path), qtext(part)}});
}

Result PartFile::written_meanwhile(const std::string& final_path)
{
    return failed(Outcome::file_open_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "%1 was written by another program while this dump ran"),
                   {qtext(final_path)}});
}

Result PartFile::rename_failure(const std::string& new_path, bool name_taken, const QString& why) const
{
    if (name_taken)
        return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "%1 already exists"), {qtext(new_path)}});
    return failed(Outcome::file_write_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "cannot rename %1 to %2: %3"), {qtext(path_), qtext(new_path), why}});
}

Message PartFile::no_room(bool quota, const std::string& folder, std::optional<unsigned long long> free_bytes)
{
    if (!free_bytes)
        return {quota ? QT_TRANSLATE_NOOP("Zorvi", "your disk quota is used up: no bytes free on %1; make room "
                                                   "there and try again")
                      : QT_TRANSLATE_NOOP("Zorvi", "the disk is full: no bytes free on %1; make room there and "
                                                   "try again"),
                {qtext(folder)}};
    return {quota ? QT_TRANSLATE_NOOP("Zorvi", "your disk quota is used up: %1 bytes free on %2; make room "
                                               "there and try again")
                  : QT_TRANSLATE_NOOP("Zorvi", "the disk is full: %1 bytes free on %2; make room there and "
                                               "try again"),
            {QString::number(*free_bytes), qtext(folder)}};
}

} // namespace zorvi
