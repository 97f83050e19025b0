/*
 * Checks and converts one ROM's fields into a GameEntry, collects problems in a capped log, and
 * reads the CRC-only list format. Each format's reader fills RomFields, passes them to make_entry,
 * and hands good entries to ParsedList::keep, which refuses more once max_entries_per_list are
 * held. reject drops every entry kept so far. Each problem text takes its line as its first
 * argument, so that in_file can later put the file's name before it.
 */
#include "catalog/dat_formats.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <QList>

#include "card/text_words.h"

namespace zorvi {

namespace {

// True for an empty text; check_digest handles the empty case before this is reached.
bool all_hex(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// A digest is either absent or exactly `digits` hex digits.
bool check_digest(const std::string& value, std::size_t digits, const char* what, const RomFields& fields,
                  std::string* out, ProblemLog* problems)
{
    if (value.empty())
        return true;
    // A digest of the right length with any non-hex character, such as 32 characters holding one
    // 'g', refuses the whole entry, not just that digest.
    if (value.size() != digits || !all_hex(value)) {
        problems->add_made([&] {
            return Message{QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has a bad %4 \"%5\" (%6 hex digits expected); "
                                                      "entry skipped"),
                           {QString::number(fields.line), qtext(shown(fields.rom_name)), QString::fromLatin1(what),
                            qtext(shown(value)), QString::number(digits)}};
        });
        return false;
    }
    *out = lower(value);
    return true;
}

} // namespace

std::string shown(std::string_view text, std::size_t longest)
{
    // With the default 80, a 200-character name becomes its first 80 characters plus "...", 83 in
    // all; the cut counts bytes.
    return text.size() <= longest ? std::string(text) : std::string(text.substr(0, longest)) + "...";
}

void ProblemLog::add(Message problem)
{
    // From the 21st problem on, only the count in more() grows.
    if (first_.size() < kept)
        first_.push_back(std::move(problem));
    else
        ++more_;
}

Message in_file(Message problem, const QString& file)
{
    problem.args.prepend(file);
    return problem;
}

void ParsedList::reject(long long line, Message why)
{
    // The line is put first so that it becomes %2 once in_file prepends the file as %1.
    why.args.prepend(QString::number(line));
    problems.add(std::move(why));
    rejected = true;
    // Entries already kept are dropped, so a rejected file yields none of them.
    entries.clear();
}

bool ParsedList::keep(GameEntry entry, long long line)
{
    if (entries.size() < max_entries_per_list) {
        entries.push_back(std::move(entry));
        return true;
    }
    // `full` makes this problem appear once, however many further entries arrive.
    if (!full) {
        problems.add({QT_TRANSLATE_NOOP("Zorvi", "%1:%2: more than %3 ROM entries, more than any game list holds; "
                                                 "the rest of the file was not read"),
                      {QString::number(line), QString::number(max_entries_per_list)}});
        full = true;
    }
    return false;
}

bool make_entry(const RomFields& fields, GameEntry* entry, ProblemLog* problems)
{
    // The status is compared in lower case, so "NoDump" is dropped too, with no problem noted.
    if (lower(fields.status) == "nodump")
        return false;
    // The line, the ROM's name and, where there is one, the value in question.
    const auto about = [&](const char* problem, const std::string* value = nullptr) {
        // The message is built only when the log will keep it; add_made calls the lambda at once,
        // so the captured references are still valid.
        problems->add_made([&] {
            Message made{problem, {QString::number(fields.line), qtext(shown(fields.rom_name))}};
            if (value != nullptr)
                made.args.push_back(qtext(shown(*value)));
            return made;
        });
    };
    // Size is checked first: when both size and crc are missing, only the missing size is
    // reported.
    if (fields.size.empty() || fields.crc.empty()) {
        about(fields.size.empty() ? QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has no size; entry skipped")
                                  : QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has no crc; entry skipped"));
        return false;
    }
    std::uint64_t size = 0;
    const char* end = fields.size.data() + fields.size.size();
    const auto parsed_size = std::from_chars(fields.size.data(), end, size);
    // A parse error and trailing text both refuse the size: "12k" stops at "k", and "-1" or a
    // value beyond 64 bits fails to parse.
    if (parsed_size.ec != std::errc{} || parsed_size.ptr != end) {
        about(QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has a bad size \"%4\"; entry skipped"), &fields.size);
        return false;
    }
    std::uint32_t crc = 0;
    const char* crc_end = fields.crc.data() + fields.crc.size();
    const auto parsed_crc = std::from_chars(fields.crc.data(), crc_end, crc, 16);
    // The length check catches values that from_chars accepts: "000000012" parses as 0x12 but has
    // nine characters. A short value such as "1a" is accepted as 0x1A.
    if (fields.crc.size() > 8 || parsed_crc.ec != std::errc{} || parsed_crc.ptr != crc_end) {
        about(QT_TRANSLATE_NOOP("Zorvi", "%1:%2: \"%3\" has a bad crc \"%4\"; entry skipped"), &fields.crc);
        return false;
    }
    GameEntry made;
    // The digests are checked in the order md5, sha1, sha256, and the first bad one ends the
    // entry, so an entry logs at most one digest problem.
    if (!check_digest(fields.md5, 32, "md5", fields, &made.md5, problems) ||
        !check_digest(fields.sha1, 40, "sha1", fields, &made.sha1, problems) ||
        !check_digest(fields.sha256, 64, "sha256", fields, &made.sha256, problems))
        return false;
    // A ROM with no game around it, as in a CRC list, is its own game.
    made.game_name = fields.game_name.empty() ? fields.rom_name : fields.game_name;
    made.rom_name = fields.rom_name;
    made.size = size;
    made.crc32 = crc;
    made.title = fields.title;
    made.year = fields.year;
    made.publisher = fields.publisher;
    made.serial = fields.serial;
    made.software = fields.software;
    *entry = std::move(made);
    return true;
}

ParsedList parse_crc_list(const QByteArray& text)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::crc_list;
    long long line_number = 0;
    // Lines are counted from 1 and split on '\n' alone; trimmed() then removes the '\r' of a CRLF
    // file.
    for (const QByteArray& raw : text.split('\n')) {
        ++line_number;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        qsizetype blank = 0;
        // `blank` stops at the first space or tab, or at the line's end, so a line holding only a
        // CRC gives an empty name.
        while (blank < line.size() && line[blank] != ' ' && line[blank] != '\t')
            ++blank;
        RomFields fields;
        fields.line = line_number;
        fields.crc = line.left(blank).toStdString();
        fields.rom_name = line.mid(blank).trimmed().toStdString();
        if (fields.rom_name.empty()) {
            parsed.problems.add({QT_TRANSLATE_NOOP("Zorvi", "%1:%2: a CRC-32 without a name; line skipped"),
                                 {QString::number(line_number)}});
            continue;
        }
        // A CRC list gives no size. "0" passes make_entry's size check, and size_known = false
        // then marks the size as unknown.
        fields.size.assign(1, '0');
        GameEntry entry;
        if (!make_entry(fields, &entry, &parsed.problems))
            continue;
        entry.size_known = false;
        // False means the list is full; reading stops and the rest of the file is ignored.
        if (!parsed.keep(std::move(entry), line_number))
            break;
    }
    return parsed;
}

} // namespace zorvi
