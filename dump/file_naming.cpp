#include "dump/file_naming.h"

#include "card/text_words.h"
#include "catalog/image_hashes.h"
#include "device/file_path.h"
#include "dump/dump_session.h"

#include <QtCore/qcoreapplication.h>

#include <algorithm>
#include <array>
#include <cctype>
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
    return std::filesystem::exists(std::filesystem::symlink_status(fs_path(path), ignored));
}

std::string numbered_name(const std::string& path, int number)
{
    const std::filesystem::path p = fs_path(path);
    std::filesystem::path numbered = p.parent_path() / p.stem();
    numbered += " (" + std::to_string(number) + ")";
    numbered += p.extension();
    return utf8_of(numbered);
}

namespace {

constexpr std::string_view characters_windows_refuses = "<>:\"/\\|?*";

bool refused_by_windows(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || characters_windows_refuses.find(c) != std::string_view::npos;
}

// The device name `name` starts with, as Windows reads it: the part before the first dot, spaces
// at its end dropped ("con .txt" is CON too); empty when it is none.
std::string_view device_name_in(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    const std::string upper = [&] {
        std::string u(stem);
        for (char& c : u)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    }();
    const bool reserved = upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" ||
                          (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
                           upper[3] >= '0' && upper[3] <= '9');
    return reserved ? stem : std::string_view();
}

} // namespace

std::string safe_file_name(std::string name)
{
    for (std::size_t at = 0; (at = name.find(": ", at)) != std::string::npos;)
        name.replace(at, 2, " - ");
    for (char& c : name) {
        if (c == '"')
            c = '\'';
        else if (refused_by_windows(c))
            c = '-';
    }
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    if (const std::string_view device = device_name_in(name); !device.empty())
        name.insert(device.size(), "_");
    return name;
}

std::optional<Message> unfit_for_windows(std::string_view name)
{
    if (const std::string_view device = device_name_in(name); !device.empty())
        return Message{QT_TRANSLATE_NOOP("Zorvi", "Windows keeps the name %1 for a device, whatever suffix follows it"),
                       {qtext(std::string(device))}};
    if (std::any_of(name.begin(), name.end(), refused_by_windows))
        return Message{QT_TRANSLATE_NOOP("Zorvi", "Windows takes no file name with any of < > : \" / \\ | ? * or a "
                                                  "control character in it"),
                       {}};
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return Message{QT_TRANSLATE_NOOP("Zorvi", "Windows takes no file name that ends in a dot or a space"), {}};
    return std::nullopt;
}

std::optional<Message> refused_file_name([[maybe_unused]] const std::string& path)
{
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    if (const std::optional<Message> why = unfit_for_windows(name))
        return Message{QT_TRANSLATE_NOOP("Zorvi", "cannot create %1: %2"), {qtext(path), message_text(*why)}};
#endif
    return std::nullopt;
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
    std::filesystem::path path = fs_path(dump_path);
    // A dump named *.txt keeps its own name: its report goes beside it as NAME.txt.
    if (path.extension() == ".txt")
        return dump_path + ".txt";
    return utf8_of(path.replace_extension(".txt"));
}

} // namespace zorvi
