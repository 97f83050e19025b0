#include <QXmlStreamReader>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

std::string attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString().toStdString();
}

} // namespace

ParsedList parse_logiqx(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::logiqx;
    QXmlStreamReader xml(utf8);
    std::string game_name;
    bool in_header = false;

    while (!xml.atEnd() && !parsed.full) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("header"))
                in_header = false;
            else if (xml.name() == QLatin1String("game") || xml.name() == QLatin1String("machine"))
                game_name.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        if (element == QLatin1String("header")) {
            in_header = true;
        } else if (in_header && (element == QLatin1String("name") || element == QLatin1String("version"))) {
            const bool is_name = element == QLatin1String("name");
            const std::string value = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
            (is_name ? parsed.list.name : parsed.list.version) = value;
        } else if (element == QLatin1String("game") || element == QLatin1String("machine")) {
            game_name = attribute(xml, "name");
        } else if (element == QLatin1String("rom")) {
            RomFields fields;
            fields.game_name = game_name;
            fields.rom_name = attribute(xml, "name");
            fields.size = attribute(xml, "size");
            fields.crc = attribute(xml, "crc");
            fields.md5 = attribute(xml, "md5");
            fields.sha1 = attribute(xml, "sha1");
            fields.sha256 = attribute(xml, "sha256");
            fields.status = attribute(xml, "status");
            fields.line = xml.lineNumber();
            GameEntry entry;
            if (make_entry(fields, &entry, &parsed.problems))
                parsed.keep(std::move(entry), fields.line);
        }
    }
    // A broken file is not trusted in part: its structure is what ties a checksum to a name.
    if (xml.hasError())
        parsed.reject(xml.lineNumber(), "not well-formed XML (" + xml.errorString().toStdString() + ")");
    return parsed;
}

} // namespace zorvi
