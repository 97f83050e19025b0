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
        if (verdict.crc_only)
            return text(QT_TRANSLATE_NOOP("Zorvi",
                                          "Verified by CRC-32 alone (the list gives no size or SHA-1): %1 — %2"))
                .arg(game, list_label(verdict));
        return text(QT_TRANSLATE_NOOP("Zorvi", "Verified: %1 — %2")).arg(game, list_label(verdict));
    case Verdict::Kind::differs:
        return text(QT_TRANSLATE_NOOP("Zorvi", "Differs from %1 — %2: same size and CRC-32, other %3"))
            .arg(game, list_label(verdict), QString::fromStdString(verdict.mismatch));
    case Verdict::Kind::unknown: break;
    }
    return text(QT_TRANSLATE_NOOP("Zorvi",
        "Unknown: no entry of this size and CRC-32 in the game lists (a homebrew, "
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

} // namespace zorvi
