#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

std::string attribute(const QXmlStreamReader& xml, const char* name)
{
    return attribute_value(xml.attributes(), name);
}

bool is(QStringView element, const char* name)
{
    return element == QLatin1String(name);
}

// One <software> as far as it has been read: its facts come before its ROMs, but its ROMs are
// only made entries at its end, whatever the order.
struct Software {
    std::string name, title, year, publisher, serial;
    std::vector<RomFields> roms;
};

} // namespace

ParsedList parse_mame_software_list(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::mame_software_list;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    XmlFeed feed(&xml, utf8);
    std::string* text = nullptr; // the software's field whose text is being read
    std::string list_name; // the <softwarelist>'s short name ("pce")
    Software software;
    bool in_software = false;

    const auto finish_software = [&] {
        for (std::string* field : {&software.title, &software.year, &software.publisher})
            *field = QString::fromStdString(*field).trimmed().toStdString();
        for (RomFields& fields : software.roms) {
            fields.game_name = software.title.empty() ? software.name : software.title;
            fields.title = software.title;
            fields.year = software.year;
            fields.publisher = software.publisher;
            fields.serial = software.serial;
            fields.software = list_name.empty() ? software.name : list_name + ": " + software.name;
            GameEntry entry;
            if (make_entry(fields, &entry, &parsed.problems) && !parsed.keep(std::move(entry), fields.line))
                break;
        }
        software = {};
        in_software = false;
    };

    for (QXmlStreamReader::TokenType token = feed.next();
         token != QXmlStreamReader::EndDocument && token != QXmlStreamReader::Invalid && !parsed.full;
         token = feed.next()) {
        if (token == QXmlStreamReader::Characters) {
            if (text != nullptr)
                *text += xml.text().toUtf8().toStdString();
            continue;
        }
        if (token == QXmlStreamReader::EndElement) {
            text = nullptr;
            if (is(xml.name(), "software") && in_software)
                finish_software();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        text = nullptr;
        const QStringView element = xml.name();
        if (is(element, "softwarelist")) {
            list_name = attribute(xml, "name");
            // Of several lists in one file, the first names it.
            if (parsed.list.name.empty()) {
                const std::string description = attribute(xml, "description");
                parsed.list.name = description.empty() ? list_name : description;
            }
        } else if (is(element, "software")) {
            software = {};
            software.name = attribute(xml, "name");
            in_software = true;
        } else if (!in_software) {
            continue;
        } else if (is(element, "description") || is(element, "year") || is(element, "publisher")) {
            text = is(element, "description") ? &software.title
                : is(element, "year")          ? &software.year
                                               : &software.publisher;
        } else if (is(element, "info")) {
            if (attribute(xml, "name") == "serial")
                software.serial = attribute(xml, "value");
        } else if (is(element, "rom")) {
            // ROM elements without a name continue or fill the one before them; they hold no image.
            const QXmlStreamAttributes attributes = xml.attributes();
            RomFields fields;
            fields.rom_name = attribute_value(attributes, "name");
            if (fields.rom_name.empty())
                continue;
            fields.size = attribute_value(attributes, "size");
            fields.crc = attribute_value(attributes, "crc");
            fields.sha1 = attribute_value(attributes, "sha1");
            fields.status = attribute_value(attributes, "status");
            fields.line = xml.lineNumber();
            // Past the most a list may hold, finish_software says so.
            if (parsed.entries.size() + software.roms.size() <= max_entries_per_list)
                software.roms.push_back(std::move(fields));
        }
    }
    // A broken file is not trusted in part: its structure is what ties a checksum to a name.
    if (xml.hasError())
        parsed.reject(xml.lineNumber(), "not a well-formed MAME software list (" + xml.errorString().toStdString() + ")");
    return parsed;
}

} // namespace zorvi
