#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QXmlStreamReader>

#include "catalog/game_db.h"
#include "device/result.h"

namespace zorvi {

// What was wrong in one list file, in the user's words. Every problem's text starts "%1:%2: ", the
// file and the line; a problem is noted with its line as its first argument, and whoever reads the
// list puts the file's name before it (`in_file`). Only the first few are kept: a file of a
// million bad entries must not become a million lines on the screen.
class ProblemLog {
public:
    static constexpr std::size_t kept = 20;

    void add(Message problem);
    // The same, with the words made only when they will be kept.
    template <typename Words>
    void add_made(Words words)
    {
        if (first_.size() < kept)
            first_.push_back(words());
        else
            ++more_;
    }
    const std::vector<Message>& first() const { return first_; }
    std::size_t more() const { return more_; } // problems beyond the first `kept`
    bool empty() const { return first_.empty(); }

private:
    std::vector<Message> first_;
    std::size_t more_ = 0;
};

// A problem of ProblemLog with the name of its file put first.
Message in_file(Message problem, const QString& file);

// No list of one console has more than a few thousand ROMs; a file with far more is not a game
// list and would only fill memory.
inline constexpr std::size_t max_entries_per_list = 100000;
// The XML reader takes about half a second for 8 MB: an XML list beyond that would stall every run, and
// no console's list comes near it (MAME's PC Engine list is 170 KB).
inline constexpr qsizetype largest_xml_list = 8 * 1024 * 1024;
// A ROM element has a handful of attributes; an element with hundreds is no game list's.
inline constexpr int max_attributes_per_element = 64;

// One list file as read: its header, the entries that were whole, and what was wrong. `rejected`
// when the file's structure is broken, in which case no entry of it is kept.
struct ParsedList {
    GameList list;
    std::vector<GameEntry> entries;
    ProblemLog problems;
    bool rejected = false;
    bool full = false; // max_entries_per_list were kept; the rest of the file is not read

    // Refuses the whole file: `why` is a problem's text without its line ("%1:%2: ...; the file was
    // not loaded"), and its own arguments.
    void reject(long long line, Message why);
    // Keeps an entry; false (and a problem, once) when the list already holds the most a list may.
    bool keep(GameEntry entry, long long line);
};

// A text from a list as a message shows it: a hostile file's "name" may be megabytes long, so
// beyond `longest` characters it is cut, with "..." to say so.
std::string shown(std::string_view text, std::size_t longest = 80);

// The fields of one ROM as a list writes them, before they are checked.
struct RomFields {
    std::string game_name, rom_name, size, crc, md5, sha1, sha256, status;
    std::string title, year, publisher, serial, software; // a MAME software list's own facts
    long long line = 0;
};

// Checks and converts one ROM's fields. Appends a problem and returns false for an entry that
// can't be used (no size or CRC-32, or a value that isn't one); a "nodump" entry is dropped quietly.
bool make_entry(const RomFields& fields, GameEntry* entry, ProblemLog* problems);

// The bytes of a list as UTF-8, whatever the file was written in: a UTF-8 byte order mark is
// dropped, UTF-16 (with a byte order mark, or a file that starts with "<" written in two bytes) is
// converted, and the Ctrl-Z that closes an old DOS file is dropped. A converted XML file's
// declaration is blanked out, since it names the old encoding. `encoding` says what the file was, for messages ("UTF-8", "UTF-16LE", "UTF-16BE").
struct ListText {
    QByteArray utf8;
    std::string encoding = "UTF-8";
};
ListText decode_list_text(const QByteArray& bytes);

// Bytes that are no text in a list: control bytes other than tab, line ends and form feed. The
// first one's line and value, and how many the text holds.
struct BinaryBytes {
    long long line = 0;
    unsigned char first = 0;
    std::size_t count = 0;
};
std::optional<BinaryBytes> find_binary_bytes(const QByteArray& utf8);

// Whether the first thing in the text (after blanks) is "<".
bool looks_like_xml(const QByteArray& utf8);

// An XML list's root element and its line, found without parsing the file; a failure whose reason
// is a problem with its line (ProblemLog) when the file has an element with more attributes than a
// list can have, or no element.
struct XmlOutline {
    std::string root;
    long long root_line = 0;
};
Expected<XmlOutline> outline_xml(const QByteArray& utf8);

// What one XML list format makes of its elements; read_xml_list runs the loop over the file for
// every format alike (feeding the text a piece at a time, stopping at the most a list may hold,
// refusing a broken file with its line).
class XmlElements {
public:
    // An element starts: its name and attributes are the reader's current ones. Returns the field
    // its text is added to, or nullptr when its text means nothing.
    virtual std::string* start(const QXmlStreamReader& xml) = 0;
    // An element ends.
    virtual void end(QStringView name) = 0;

protected:
    ~XmlElements() = default;
};

// Reads an XML list's text through `elements` into `parsed`. A file that is not well-formed is
// refused as a whole, in the words `broken` (a problem's text, "%3" the XML reader's words).
void read_xml_list(const QByteArray& utf8, XmlElements* elements, ParsedList* parsed, const char* broken);

// The value of one attribute, as UTF-8.
std::string attribute_value(const QXmlStreamAttributes& attributes, const char* name);

// clrmamepro text: `clrmamepro ( name ".." version ".." ) game ( name ".." rom ( name .. size ..
// crc .. md5 .. sha1 .. ) )`.
ParsedList parse_clrmamepro(const QByteArray& utf8);
// Logiqx XML: `<datafile><header><name>..</name><version>..</version></header><game name=".."><rom
// name=".." size=".." crc=".." md5=".." sha1=".."/></game></datafile>`.
ParsedList parse_logiqx(const QByteArray& utf8);
// MAME software list XML: `<softwarelist name=".." description=".."><software name=".."
// cloneof=".."><description>..</description><year>..</year><publisher>..</publisher><info
// name="serial" value=".."/><part><dataarea><rom name=".." size=".." crc=".." sha1=".."/>
// </dataarea></part></software></softwarelist>` (several of them under `<softwarelists>` alike).
ParsedList parse_mame_software_list(const QByteArray& utf8);
// A CRC-only list: one "XXXXXXXX<blank>name" a line, '#' starts a comment line.
ParsedList parse_crc_list(const QByteArray& utf8);

} // namespace zorvi
