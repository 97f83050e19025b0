// The text of a list file before any format reads it: its encoding, and for XML its outline.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include <QStringDecoder>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

QByteArray utf16_to_utf8(const QByteArray& bytes, qsizetype skip, QStringDecoder::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    return text.toUtf8();
}

bool starts_with(const QByteArray& text, qsizetype at, const char* prefix)
{
    return QByteArrayView(text).sliced(at).startsWith(prefix);
}

// The position just past `end` from `at`, counting the lines passed; the text's size when `end`
// never comes (the XML reader then says what is wrong).
qsizetype skip_past(const QByteArray& text, qsizetype at, const char* end, long long* line)
{
    const qsizetype found = text.indexOf(end, at);
    const qsizetype stop = found < 0 ? text.size() : found + static_cast<qsizetype>(std::strlen(end));
    *line += std::count(text.begin() + at, text.begin() + stop, '\n');
    return stop;
}

bool ends_name(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '>';
}

// Where a tag ends, and how many attributes it was seen to have on the way.
struct TagEnd {
    qsizetype next = 0; // just past the ">" (the text's size when there is none)
    int equals = 0;     // "=" outside quotes: one for each attribute
};

// Reads a tag from `at` up to its closing ">", counting the lines passed. Quoted values, which may
// hold ">", are passed over; with `brackets`, so is a part in square brackets (a document type's
// internal part). Stops at once when more than `most_equals` "=" were seen.
TagEnd scan_tag(const QByteArray& text, qsizetype at, bool brackets, int most_equals, long long* line)
{
    TagEnd tag;
    int open_brackets = 0;
    char quote = 0;
    const qsizetype size = text.size();
    for (tag.next = at; tag.next < size; ++tag.next) {
        const char d = text[tag.next];
        if (d == '\n')
            ++*line;
        if (quote != 0) {
            quote = d == quote ? 0 : quote;
        } else if (d == '"' || d == '\'') {
            quote = d;
        } else if (brackets && d == '[') {
            ++open_brackets;
        } else if (brackets && d == ']') {
            --open_brackets;
        } else if (d == '=') {
            if (++tag.equals > most_equals)
                return tag;
        } else if (d == '>' && open_brackets <= 0) {
            ++tag.next;
            return tag;
        }
    }
    return tag;
}

} // namespace

ListText decode_list_text(const QByteArray& bytes_as_read)
{
    // DOS editors ended a text file with Ctrl-Z; the text ends there.
    QByteArray bytes = bytes_as_read;
    while (bytes.endsWith('\x1A'))
        bytes.chop(1);
    ListText text;
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        text.utf8 = bytes.mid(3);
        return text;
    }
    qsizetype skip = 0;
    if (byte(0) == 0xFF && byte(1) == 0xFE) {
        text.encoding = "UTF-16LE";
        skip = 2;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        text.encoding = "UTF-16BE";
        skip = 2;
    } else if (byte(0) == '<' && byte(1) == 0) {
        text.encoding = "UTF-16LE"; // no byte order mark, but "<" as two bytes says how it was written
    } else if (byte(0) == 0 && byte(1) == '<') {
        text.encoding = "UTF-16BE";
    } else {
        text.utf8 = bytes;
        return text;
    }
    text.utf8 =
        utf16_to_utf8(bytes, skip, text.encoding == "UTF-16LE" ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    // The declaration names the encoding the file had; the text is UTF-8 now.
    if (text.utf8.startsWith("<?xml")) {
        const qsizetype end = text.utf8.indexOf("?>");
        if (end > 0)
            std::fill(text.utf8.begin(), text.utf8.begin() + end + 2, ' ');
    }
    return text;
}

std::optional<BinaryBytes> find_binary_bytes(const QByteArray& utf8)
{
    std::optional<BinaryBytes> found;
    long long line = 1;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n')
            ++line;
        if (c >= 0x20 && c != 0x7F)
            continue;
        if (c == '\t' || c == '\n' || c == '\r' || c == '\f')
            continue;
        if (!found)
            found = BinaryBytes{line, c, 0};
        ++found->count;
    }
    return found;
}

bool looks_like_xml(const QByteArray& utf8)
{
    const auto first =
        std::find_if(utf8.begin(), utf8.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
    return first != utf8.end() && *first == '<';
}

Expected<XmlOutline> outline_xml(const QByteArray& utf8)
{
    XmlOutline outline;
    long long line = 1;
    qsizetype i = 0;
    const qsizetype size = utf8.size();
    while (i < size) {
        const char c = utf8[i];
        if (c != '<') {
            if (c == '\n')
                ++line;
            ++i;
            continue;
        }
        if (starts_with(utf8, i, "<!--")) {
            i = skip_past(utf8, i, "-->", &line);
        } else if (starts_with(utf8, i, "<![CDATA[")) {
            i = skip_past(utf8, i, "]]>", &line);
        } else if (starts_with(utf8, i, "<?")) {
            i = skip_past(utf8, i, "?>", &line);
        } else if (starts_with(utf8, i, "<!") || starts_with(utf8, i, "</")) {
            // A document type (its internal part in brackets may hold ">") or an end tag.
            i = scan_tag(utf8, i + 1, true, std::numeric_limits<int>::max(), &line).next;
        } else {
            // A start tag: its name, then its attributes counted by their "=" outside quotes.
            const long long tag_line = line;
            qsizetype name_end = i + 1;
            while (name_end < size && !ends_name(utf8[name_end]))
                ++name_end;
            const std::string name = utf8.mid(i + 1, std::min<qsizetype>(name_end - i - 1, 100)).toStdString();
            if (outline.root.empty()) {
                outline.root = name;
                outline.root_line = tag_line;
            }
            const TagEnd tag = scan_tag(utf8, name_end, false, max_attributes_per_element, &line);
            if (tag.equals > max_attributes_per_element) {
                return failed(Outcome::failure,
                              {QT_TRANSLATE_NOOP("Zorvi",
                                                 "%1:%2: the element <%3> has more than %4 attributes, more than any "
                                                 "game list's element; the file was not loaded"),
                               {QString::number(tag_line), QString::fromStdString(name),
                                QString::number(max_attributes_per_element)}});
            }
            i = tag.next;
        }
    }
    if (outline.root.empty())
        return failed(Outcome::failure,
                      {QT_TRANSLATE_NOOP("Zorvi", "%1:%2: no XML element in the file; the file was not loaded"),
                       {QString::number(line)}});
    return outline;
}

} // namespace zorvi
