// The loop every XML list format is read by; a format only says what its elements mean.
#include <algorithm>

#include "catalog/dat_formats.h"

namespace zorvi {

namespace {

// A piece of the text; large enough that the pieces cost nothing, small enough to bound memory.
constexpr qsizetype xml_piece = 1 << 20;

// Hands an XML reader a list's text a piece at a time, so the reader never holds more than a piece
// of it decoded, however large the file. Elements' text comes as it is read (Characters), never
// through readElementText, which cannot wait for the next piece.
class XmlFeed {
public:
    XmlFeed(QXmlStreamReader* xml, const QByteArray& utf8) : xml_(xml), text_(utf8) {}

    // The next token; more text is added whenever the reader runs out. EndDocument at the end,
    // Invalid on an error (the reader's error() says which).
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_->readNext();
            const bool wants_more = token == QXmlStreamReader::Invalid &&
                                    xml_->error() == QXmlStreamReader::PrematureEndOfDocumentError &&
                                    given_ < text_.size();
            if (!wants_more)
                return token;
            const qsizetype piece = std::min(xml_piece, text_.size() - given_);
            xml_->addData(text_.mid(given_, piece));
            given_ += piece;
        }
    }

private:
    QXmlStreamReader* xml_;
    const QByteArray& text_;
    qsizetype given_ = 0;
};

} // namespace

void read_xml_list(const QByteArray& utf8, XmlElements* elements, ParsedList* parsed, const char* broken)
{
    QXmlStreamReader xml;
    xml.setNamespaceProcessing(false);
    XmlFeed feed(&xml, utf8);
    std::string* text = nullptr; // the field the current element's text goes to

    for (QXmlStreamReader::TokenType token = feed.next();
         token != QXmlStreamReader::EndDocument && token != QXmlStreamReader::Invalid && !parsed->full;
         token = feed.next()) {
        switch (token) {
        case QXmlStreamReader::Characters:
            if (text != nullptr)
                *text += xml.text().toUtf8().toStdString();
            break;
        case QXmlStreamReader::StartElement: text = elements->start(xml); break;
        case QXmlStreamReader::EndElement:
            text = nullptr;
            elements->end(xml.name());
            break;
        default: break;
        }
    }
    // A broken file is not trusted in part: its structure is what ties a checksum to a name.
    if (xml.hasError())
        parsed->reject(xml.lineNumber(), {broken, {xml.errorString()}});
}

std::string attribute_value(const QXmlStreamAttributes& attributes, const char* name)
{
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == QLatin1String(name))
            return attribute.value().toUtf8().toStdString();
    }
    return {};
}

} // namespace zorvi
