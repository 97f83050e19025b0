#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zorvi {

// Every layer keeps a file's path as UTF-8 text (what Qt's toStdString gives and the command line
// holds). std::filesystem::path reads a plain std::string in the system's narrow encoding, which
// on Windows is not UTF-8: MinGW's runtime turns each byte into a character of its own, even where
// the program's code page is UTF-8, so "Bücher" would name a folder "BÃ¼cher". These two say which
// encoding the text is in; on Linux they change nothing.
inline std::filesystem::path fs_path(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// With "/" between the folders on every system, as Qt writes a path (the file dialog's answer, a
// QTemporaryDir): a path joined here reads like the rest, not "C:/dumps\game.pce".
inline std::string utf8_of(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace zorvi
