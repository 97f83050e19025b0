#include "catalog/dat_formats.h"

namespace zorvi {

ParsedList parse_logiqx(const QByteArray& utf8)
{
    ParsedList parsed;
    parsed.list.format = ListFormat::logiqx;
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    XmlFeed feed(&xml, utf8);
    std::string game_name;
    bool in_header = false;
    std::string* text = nullptr; // the header field whose text is being read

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
            if (xml.name() == QLatin1String("header"))
                in_header = false;
            else if (xml.name() == QLatin1String("game") || xml.name() == QLatin1String("machine"))
                game_name.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        text = nullptr;
        const QStringView element = xml.name();
        if (element == QLatin1String("header")) {
            in_header = true;
        } else if (in_header && element == QLatin1String("name")) {
            text = &parsed.list.name;
        } else if (in_header && element == QLatin1String("version")) {
            text = &parsed.list.version;
        } else if (element == QLatin1String("game") || element == QLatin1String("machine")) {
            game_name = attribute_value(xml.attributes(), "name");
        } else if (element == QLatin1String("rom")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            RomFields fields;
            fields.game_name = game_name;
            fields.rom_name = attribute_value(attributes, "name");
            fields.size = attribute_value(attributes, "size");
            fields.crc = attribute_value(attributes, "crc");
            fields.md5 = attribute_value(attributes, "md5");
            fields.sha1 = attribute_value(attributes, "sha1");
            fields.sha256 = attribute_value(attributes, "sha256");
            fields.status = attribute_value(attributes, "status");
            fields.line = xml.lineNumber();
            GameEntry entry;
            if (make_entry(fields, &entry, &parsed.problems))
                parsed.keep(std::move(entry), fields.line);
        }
    }
    // A broken file is not trusted in part: its structure is what ties a checksum to a name.
    if (xml.hasError())
        parsed.reject(xml.lineNumber(), "not well-formed XML (" + xml.errorString().toStdString() + ")");
    // Blanks around the header's words are the layout's, not the list's.
    for (std::string* field : {&parsed.list.name, &parsed.list.version})
        *field = QString::fromStdString(*field).trimmed().toStdString();
    return parsed;
}

} // namespace zorvi
