#include "catalog/dat_formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <QList>

#include "card/text_words.h"

namespace zorvi {

namespace {

bool all_hex(const std::string& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A digest is either absent or exactly `digits` hex digits.
bool check_digest(const std::string& value, std::size_t digits, const char* what, const RomFields& fields,
    std::string* out, std::vector<std::string>* problems)
{
    if (value.empty())
        return true;
    if (value.size() != digits || !all_hex(value)) {
        problems->push_back(std::to_string(fields.line) + ": \"" + fields.rom_name + "\" has a bad " + what + " \""
            + value + "\" (" + std::to_string(digits) + " hex digits expected); entry skipped");
        return false;
    }
    *out = lower(value);
    return true;
}

} // namespace

bool make_entry(const RomFields& fields, GameEntry* entry, std::vector<std::string>* problems)
{
    if (lower(fields.status) == "nodump")
        return false;
    const std::string where = std::to_string(fields.line) + ": \"" + fields.rom_name + "\"";
    if (fields.size.empty() || fields.crc.empty()) {
        problems->push_back(where + " has no " + (fields.size.empty() ? "size" : "crc") + "; entry skipped");
        return false;
    }
    std::uint64_t size = 0;
    const char* end = fields.size.data() + fields.size.size();
    const auto parsed_size = std::from_chars(fields.size.data(), end, size);
    if (parsed_size.ec != std::errc{} || parsed_size.ptr != end) {
        problems->push_back(where + " has a bad size \"" + fields.size + "\"; entry skipped");
        return false;
    }
    std::uint32_t crc = 0;
    const char* crc_end = fields.crc.data() + fields.crc.size();
    const auto parsed_crc = std::from_chars(fields.crc.data(), crc_end, crc, 16);
    if (fields.crc.size() > 8 || parsed_crc.ec != std::errc{} || parsed_crc.ptr != crc_end) {
        problems->push_back(where + " has a bad crc \"" + fields.crc + "\"; entry skipped");
        return false;
    }
    GameEntry made;
    if (!check_digest(fields.md5, 32, "md5", fields, &made.md5, problems)
        || !check_digest(fields.sha1, 40, "sha1", fields, &made.sha1, problems)
        || !check_digest(fields.sha256, 64, "sha256", fields, &made.sha256, problems))
        return false;
    made.game_name = fields.game_name.empty() ? fields.rom_name : fields.game_name;
    made.rom_name = fields.rom_name;
    made.size = size;
    made.crc32 = crc;
    *entry = std::move(made);
    return true;
}

ParsedList parse_crc_list(const QByteArray& text)
{
    ParsedList parsed;
    long long line_number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++line_number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        qsizetype blank = 0;
        while (blank < line.size() && line[blank] != ' ' && line[blank] != '\t')
            ++blank;
        RomFields fields;
        fields.line = line_number;
        fields.crc = line.left(blank).toStdString();
        fields.rom_name = line.mid(blank).trimmed().toStdString();
        if (fields.rom_name.empty()) {
            parsed.problems.push_back(std::to_string(line_number) + ": a CRC-32 without a name; line skipped");
            continue;
        }
        fields.size = "0";
        GameEntry entry;
        if (!make_entry(fields, &entry, &parsed.problems))
            continue;
        entry.size_known = false;
        parsed.entries.push_back(std::move(entry));
    }
    return parsed;
}

} // namespace zorvi
