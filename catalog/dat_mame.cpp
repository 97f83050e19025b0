#include <QXmlStreamReader>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

std::string attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString().toStdString();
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
    QXmlStreamReader xml(utf8);
    std::string list_name; // the <softwarelist>'s short name ("pce")
    Software software;
    bool in_software = false;

    const auto finish_software = [&] {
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

    while (!xml.atEnd() && !parsed.full) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (is(xml.name(), "software") && in_software)
                finish_software();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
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
            std::string* field = is(element, "description") ? &software.title
                : is(element, "year")                       ? &software.year
                                                            : &software.publisher;
            *field = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
        } else if (is(element, "info")) {
            if (attribute(xml, "name") == "serial")
                software.serial = attribute(xml, "value");
        } else if (is(element, "rom")) {
            // ROM elements without a name continue or fill the one before them; they hold no image.
            RomFields fields;
            fields.rom_name = attribute(xml, "name");
            if (fields.rom_name.empty())
                continue;
            fields.size = attribute(xml, "size");
            fields.crc = attribute(xml, "crc");
            fields.sha1 = attribute(xml, "sha1");
            fields.status = attribute(xml, "status");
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
