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

// MAME software list elements: the list's names, each software's facts and ROMs.
class SoftwareListElements final : public XmlElements {
public:
    explicit SoftwareListElements(ParsedList* parsed) : parsed_(parsed) {}

    std::string* start(const QXmlStreamReader& xml) override
    {
        const QStringView element = xml.name();
        if (is(element, "softwarelist")) {
            list_name_ = attribute(xml, "name");
            // Of several lists in one file, the first names it.
            if (parsed_->list.name.empty()) {
                const std::string description = attribute(xml, "description");
                parsed_->list.name = description.empty() ? list_name_ : description;
            }
        } else if (is(element, "software")) {
            software_ = {};
            software_.name = attribute(xml, "name");
            in_software_ = true;
        } else if (!in_software_) {
            return nullptr;
        } else if (is(element, "description")) {
            return &software_.title;
        } else if (is(element, "year")) {
            return &software_.year;
        } else if (is(element, "publisher")) {
            return &software_.publisher;
        } else if (is(element, "info")) {
            if (attribute(xml, "name") == "serial")
                software_.serial = attribute(xml, "value");
        } else if (is(element, "rom")) {
            add_rom(xml);
        }
        return nullptr;
    }

    void end(QStringView element) override
    {
        if (is(element, "software") && in_software_)
            finish_software();
    }

private:
    void add_rom(const QXmlStreamReader& xml)
    {
        // ROM elements without a name continue or fill the one before them; they hold no image.
        const QXmlStreamAttributes attributes = xml.attributes();
        RomFields fields;
        fields.rom_name = attribute_value(attributes, "name");
        if (fields.rom_name.empty())
            return;
        fields.size = attribute_value(attributes, "size");
        fields.crc = attribute_value(attributes, "crc");
        fields.sha1 = attribute_value(attributes, "sha1");
        fields.status = attribute_value(attributes, "status");
        fields.line = xml.lineNumber();
        // Past the most a list may hold, finish_software says so.
        if (parsed_->entries.size() + software_.roms.size() <= max_entries_per_list)
            software_.roms.push_back(std::move(fields));
    }

    void finish_software()
    {
        for (std::string* field : {&software_.title, &software_.year, &software_.publisher})
            *field = QString::fromStdString(*field).trimmed().toStdString();
        for (RomFields& fields : software_.roms) {
            fields.game_name = software_.title.empty() ? software_.name : software_.title;
            fields.title = software_.title;
            fields.year = software_.year;
            fields.publisher = software_.publisher;
            fields.serial = software_.serial;
            fields.software = list_name_.empty() ? software_.name : list_name_ + ": " + software_.name;
            GameEntry entry;
            if (make_entry(fields, &entry, &parsed_->problems) && !parsed_->keep(std::move(entry), fields.line))
                break;
        }
        software_ = {};
        in_software_ = false;
    }

    ParsedList* parsed_;
    std::string list_name_; // the <softwarelist>'s short name ("pce")
    Software software_;
    bool in_software_ = false;
};

} // namespace

ParsedList parse_mame_software_list(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::mame_software_list;
    SoftwareListElements elements(&parsed);
    read_xml_list(utf8, &elements, &parsed,
                  QT_TRANSLATE_NOOP("Zorvi",
                                    "%1:%2: not a well-formed MAME software list (%3); the file was not loaded"));
    return parsed;
}

} // namespace zorvi
