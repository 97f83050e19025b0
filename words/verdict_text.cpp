#include "words/verdict_text.h"

#include <QtCore/qcoreapplication.h>

#include "device/result.h"

namespace zorvi {

QString list_label(const Verdict& verdict)
{
    QString label = QString::fromStdString(verdict.list_name);
    if (!verdict.list_version.empty())
        label += QStringLiteral(" (") + QString::fromStdString(verdict.list_version) + QLatin1Char(')');
    return label;
}

QString verdict_line(const Verdict& verdict)
{
    const auto text = [](const char* source) { return message_text({source, {}}); };
    const QString game = QString::fromStdString(verdict.game_name);
    switch (verdict.kind) {
    case Verdict::Kind::verified:
        return text(QT_TRANSLATE_NOOP("Zorvi", "Verified: %1 — %2")).arg(game, list_label(verdict));
    case Verdict::Kind::crc_match:
        return text(QT_TRANSLATE_NOOP("Zorvi", "Matches %1 by size and CRC-32 alone (the list gives no SHA-1 or MD5 "
                                               "to prove it) — %2"))
            .arg(game, list_label(verdict));
    case Verdict::Kind::differs:
        return text(QT_TRANSLATE_NOOP("Zorvi", "Differs from %1 — %2: same size and CRC-32, other %3"))
            .arg(game, list_label(verdict), QString::fromStdString(verdict.mismatch));
    case Verdict::Kind::unknown: break;
    }
    return text(QT_TRANSLATE_NOOP("Zorvi", "Unknown: no entry of this size and CRC-32 in the game lists (a homebrew, "
                                           "a prototype, an unlisted revision, or a bad dump)"));
}

QString verdict_details_line(const Verdict& verdict)
{
    if (verdict.software.empty())
        return {};
    const auto text = [](const char* source) { return message_text({source, {}}); };
    QStringList facts;
    for (const std::string* fact : {&verdict.title, &verdict.year, &verdict.publisher}) {
        if (!fact->empty())
            facts << QString::fromStdString(*fact);
    }
    if (!verdict.serial.empty())
        facts << text(QT_TRANSLATE_NOOP("Zorvi", "serial %1")).arg(QString::fromStdString(verdict.serial));
    return text(QT_TRANSLATE_NOOP("Zorvi", "Listed by MAME (%1): %2"))
        .arg(QString::fromStdString(verdict.software), facts.join(QStringLiteral(", ")));
}

DumpStanding dump_standing(const Verdict& verdict, bool suspect)
{
    // A verified image is the game's byte for byte, whatever its bytes look like; anything less
    // gives way to checks that point at a fault.
    if (verdict.kind == Verdict::Kind::verified)
        return DumpStanding::verified;
    if (suspect)
        return DumpStanding::suspect;
    switch (verdict.kind) {
    case Verdict::Kind::crc_match: return DumpStanding::crc_match;
    case Verdict::Kind::differs: return DumpStanding::differs;
    default: return DumpStanding::unknown;
    }
}

const char* standing_name(DumpStanding standing)
{
    switch (standing) {
    case DumpStanding::verified: return "verified";
    case DumpStanding::crc_match: return "crc-match";
    case DumpStanding::differs: return "differs";
    case DumpStanding::suspect: return "suspect";
    case DumpStanding::unknown: break;
    }
    return "unknown";
}

Message standing_headline(DumpStanding standing)
{
    switch (standing) {
    case DumpStanding::verified: return {QT_TRANSLATE_NOOP("Zorvi", "Verified"), {}};
    case DumpStanding::crc_match: return {QT_TRANSLATE_NOOP("Zorvi", "Matched by CRC-32 alone"), {}};
    case DumpStanding::differs: return {QT_TRANSLATE_NOOP("Zorvi", "Differs from the game list"), {}};
    case DumpStanding::suspect: return {QT_TRANSLATE_NOOP("Zorvi", "Suspect dump"), {}};
    case DumpStanding::unknown: break;
    }
    return {QT_TRANSLATE_NOOP("Zorvi", "Unknown"), {}};
}

Message standing_advice(DumpStanding standing, const Verdict& verdict, SecondReading reading, bool report_written)
{
    const bool agreed = reading == SecondReading::passed;
    switch (standing) {
    case DumpStanding::verified:
        return {QT_TRANSLATE_NOOP("Zorvi", "The dump is the game's known image, byte for byte."), {}};
    case DumpStanding::crc_match:
        // Without a report the checksums are only where they are shown: the advice points there.
        if (!report_written)
            return {agreed ? QT_TRANSLATE_NOOP("Zorvi", "Its size and CRC-32 are the listed card's, but the list gives "
                                                        "no SHA-1 or MD5 to prove every byte; both readings agreed. No "
                                                        "report was written: note the checksums shown here to compare "
                                                        "with another dump.")
                           : QT_TRANSLATE_NOOP("Zorvi", "Its size and CRC-32 are the listed card's, but the list gives "
                                                        "no SHA-1 or MD5 to prove every byte. No report was written: "
                                                        "note the checksums shown here to compare with another dump."),
                    {}};
        return {agreed ? QT_TRANSLATE_NOOP("Zorvi", "Its size and CRC-32 are the listed card's, but the list gives no "
                                                    "SHA-1 or MD5 to prove every byte; both readings agreed. Keep the "
                                                    "report's checksums to compare with another dump.")
                       : QT_TRANSLATE_NOOP("Zorvi", "Its size and CRC-32 are the listed card's, but the list gives no "
                                                    "SHA-1 or MD5 to prove every byte. Keep the report's checksums to "
                                                    "compare with another dump."),
                {}};
    case DumpStanding::differs:
        return {QT_TRANSLATE_NOOP("Zorvi", "Same size and CRC-32 as the listed image, but another %1. Clean the card's "
                                           "contacts and read again; if it stays, this may be a revision the lists "
                                           "don't hold."),
                {QString::fromStdString(verdict.mismatch)}};
    case DumpStanding::suspect:
        return {QT_TRANSLATE_NOOP("Zorvi", "The file is complete, but the warnings say it is likely not the card's "
                                           "true image: a fault that reads the same every time, which reading twice "
                                           "cannot catch, or a size the card does not have. Clean the card's "
                                           "contacts, reseat it and dump it again (at the size a warning names); if "
                                           "a warning stays, try another reader."),
                {}};
    case DumpStanding::unknown: break;
    }
    if (!report_written)
        return {agreed ? QT_TRANSLATE_NOOP("Zorvi", "Not in the game lists; both readings agreed. No report was "
                                                    "written: note the checksums shown here.")
                       : QT_TRANSLATE_NOOP("Zorvi", "Not in the game lists. No report was written: note the checksums "
                                                    "shown here."),
                {}};
    return {agreed ? QT_TRANSLATE_NOOP("Zorvi", "Not in the game lists; both readings agreed; the report has the "
                                                "checksums.")
                   : QT_TRANSLATE_NOOP("Zorvi", "Not in the game lists; the report has the checksums."),
            {}};
}

} // namespace zorvi
