#include "dump/file_naming.h"

#include "card/text_words.h"
#include "catalog/image_hashes.h"
#include "dump/dump_session.h"

#include <QtCore/qcoreapplication.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace zorvi {

Message left_as_it_is(const std::string& path)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "%1 already exists; it was left as it is."), {QString::fromStdString(path)}};
}

bool path_taken(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::string numbered_name(const std::string& path, int number)
{
    const std::filesystem::path p(path);
    std::filesystem::path numbered = p.parent_path() / p.stem();
    numbered += " (" + std::to_string(number) + ")";
    numbered += p.extension();
    return numbered.generic_string();
}

std::string safe_file_name(std::string name)
{
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '-';
    }
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    return name;
}

std::string dump_file_name(const DumpOutcome& outcome)
{
    const Verdict& verdict = outcome.verdict;
    // Size and CRC-32 together name a card well enough for its file, if not to vouch for it.
    if (verdict.kind == Verdict::Kind::verified || verdict.kind == Verdict::Kind::crc_match) {
        std::string name = safe_file_name(verdict.rom_name.empty() ? verdict.game_name : verdict.rom_name);
        if (!name.empty()) {
            // The list's own suffix gives way to the one the system's images have.
            if (name.size() > 4) {
                const std::string tail = lower(std::string_view(name).substr(name.size() - 4));
                if (tail == ".pce" || tail == ".sgx")
                    name.resize(name.size() - 4);
            }
            return name + (verdict.supergrafx ? ".sgx" : ".pce");
        }
    }
    if (const std::string title = safe_file_name(outcome.header_title); !title.empty())
        return title + ".pce";
    return "unknown-" + crc32_hex(outcome.hashes.crc32) + ".pce";
}

std::string report_path_for(const std::string& dump_path)
{
    std::filesystem::path path(dump_path);
    // A dump named *.txt keeps its own name: its report goes beside it as NAME.txt.
    if (path.extension() == ".txt")
        return dump_path + ".txt";
    return path.replace_extension(".txt").string();
}

} // namespace zorvi
