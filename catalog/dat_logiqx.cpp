/*
 * Reads Logiqx XML lists. LogiqxElements receives each element from read_xml_list, and points the
 * text of the header's name and version at the list's fields. It remembers the enclosing game's or
 * machine's name and turns each rom element's attributes into RomFields for make_entry and keep.
 * The header's words are trimmed only after the whole file has been read.
 */
#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

bool is(QStringView element, const char* name)
{
    return element == QLatin1String(name);
}

// Logiqx elements: the header's name and version, each game's name, each ROM's fields.
class LogiqxElements final : public XmlElements {
public:
    explicit LogiqxElements(ParsedList* parsed) : parsed_(parsed) {}

    // Returning a field's address lets read_xml_list add the element's text to it. A name or
    // version element counts only inside the header; elsewhere it gets nullptr.
    std::string* start(const QXmlStreamReader& xml) override
    {
        const QStringView element = xml.name();
        if (is(element, "header"))
            in_header_ = true;
        else if (in_header_ && is(element, "name"))
            return &parsed_->list.name;
        else if (in_header_ && is(element, "version"))
            return &parsed_->list.version;
        else if (is(element, "game") || is(element, "machine"))
            game_name_ = attribute_value(xml.attributes(), "name");
        else if (is(element, "rom"))
            add_rom(xml);
        return nullptr;
    }

    void end(QStringView element) override
    {
        // Clearing the name at a game's end stops a rom outside any game from taking the previous
        // game's name; make_entry then uses the rom's own name.
        if (is(element, "header"))
            in_header_ = false;
        else if (is(element, "game") || is(element, "machine"))
            game_name_.clear();
    }

private:
    void add_rom(const QXmlStreamReader& xml)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        RomFields fields;
        fields.game_name = game_name_;
        fields.rom_name = attribute_value(attributes, "name");
        fields.size = attribute_value(attributes, "size");
        fields.crc = attribute_value(attributes, "crc");
        fields.md5 = attribute_value(attributes, "md5");
        fields.sha1 = attribute_value(attributes, "sha1");
        fields.sha256 = attribute_value(attributes, "sha256");
        fields.status = attribute_value(attributes, "status");
        fields.line = xml.lineNumber();
        GameEntry entry;
        // A ROM refused by make_entry is already in the problem log; keep's result is not checked
        // here.
        if (make_entry(fields, &entry, &parsed_->problems))
            parsed_->keep(std::move(entry), fields.line);
    }

    ParsedList* parsed_;
    std::string game_name_;
    bool in_header_ = false;
};

} // namespace

ParsedList parse_logiqx(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::logiqx;
    LogiqxElements elements(&parsed);
    read_xml_list(utf8, &elements, &parsed,
                  QT_TRANSLATE_NOOP("Zorvi", "%1:%2: not well-formed XML (%3); the file was not loaded"));
    // Blanks around the header's words are the layout's, not the list's.
    for (std::string* field : {&parsed.list.name, &parsed.list.version})
        *field = QString::fromStdString(*field).trimmed().toStdString();
    return parsed;
}

} // namespace zorvi
