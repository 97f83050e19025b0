#include "cli/json_output.h"

#include "cli/commands.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zorvi::cli {

namespace {

QJsonValue number(std::uint64_t value)
{
    // JSON numbers are doubles: exact up to 2^53 bytes, far beyond any file.
    return QJsonValue(static_cast<double>(value));
}

} // namespace

void add_hashes(QJsonObject* object, const ImageHashes& hashes)
{
    object->insert(QStringLiteral("crc32"), qtext(crc32_hex(hashes.crc32)));
    object->insert(QStringLiteral("md5"), qtext(hashes.md5));
    object->insert(QStringLiteral("sha1"), qtext(hashes.sha1));
    object->insert(QStringLiteral("sha256"), qtext(hashes.sha256));
}

void add_verdict(QJsonObject* object, const Verdict& verdict)
{
    object->insert(QStringLiteral("verdict"), QString::fromLatin1(verdict_kind_name(verdict.kind)));
    if (verdict.kind == Verdict::Kind::unknown)
        return;
    object->insert(QStringLiteral("name"), qtext(verdict.game_name));
    object->insert(QStringLiteral("rom_name"), qtext(verdict.rom_name));
    object->insert(QStringLiteral("list"), QJsonObject{{QStringLiteral("name"), qtext(verdict.list_name)},
                                                       {QStringLiteral("version"), qtext(verdict.list_version)}});
    object->insert(QStringLiteral("crc_only"), verdict.kind == Verdict::Kind::crc_match);
    object->insert(QStringLiteral("supergrafx"), verdict.supergrafx);
    if (verdict.kind == Verdict::Kind::differs)
        object->insert(QStringLiteral("mismatch"), qtext(verdict.mismatch));
    // What a MAME software list adds, each where it gives one.
    const struct {
        const char* key;
        const std::string& value;
    } details[] = {{"mame_software", verdict.software},
                   {"title", verdict.title},
                   {"year", verdict.year},
                   {"publisher", verdict.publisher},
                   {"serial", verdict.serial}};
    for (const auto& detail : details) {
        if (!detail.value.empty())
            object->insert(QLatin1String(detail.key), qtext(detail.value));
    }
}

QJsonObject judgement_json(const ImageJudgement& judged)
{
    QJsonObject object{{QStringLiteral("size"), number(judged.size)}};
    add_hashes(&object, judged.hashes);
    add_verdict(&object, judged.verdict);
    if (judged.bits_reversed)
        object.insert(QStringLiteral("bits_reversed"), true);
    return object;
}

void add_result(QJsonObject* object, const Result& result)
{
    object->insert(QStringLiteral("result"), QString::fromLatin1(result_word(result.outcome)));
    if (!result.reason.empty())
        object->insert(QStringLiteral("reason"), message_text(result.reason));
}

std::string json_line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

QJsonObject header_title_json(const CartInfo& header)
{
    return QJsonObject{{QStringLiteral("title"), header.title},
                       {QStringLiteral("title_jp"), header.title_jp},
                       {QStringLiteral("year"), header.year},
                       {QStringLiteral("company"), header.company},
                       {QStringLiteral("size"), header.size}};
}

const char* identify_result_name(const FileIdentity& id)
{
    if (!id.result.ok())
        return "failed";
    switch (id.size_check) {
    case SizeCheck::incomplete: return "incomplete";
    case SizeCheck::oversized: return "oversized";
    default: return id.suspect ? "suspect" : "success";
    }
}

QJsonObject identify_json(const std::string& file, const FileIdentity& id)
{
    QJsonObject object{{QStringLiteral("result"), QString::fromLatin1(identify_result_name(id))},
                       {QStringLiteral("file"), qtext(file)}};
    if (!id.result.ok()) {
        object.insert(QStringLiteral("error"), message_english(id.result.reason));
        return object;
    }
    object.insert(QStringLiteral("file_size"), number(id.file_size));
    object.insert(QStringLiteral("copier_header"), id.header_skipped > 0);
    object.insert(QStringLiteral("size"), number(id.image.size));
    add_hashes(&object, id.image.hashes);
    add_verdict(&object, id.image.verdict);
    object.insert(QStringLiteral("bit_order"), QString::fromLatin1(bit_order_name(id.bit_order)));
    if (id.reversed)
        object.insert(QStringLiteral("bit_reversed"), judgement_json(*id.reversed));
    if (id.header_title) {
        object.insert(QStringLiteral("header_title"), header_title_json(*id.header_title));
    }
    object.insert(QStringLiteral("size_check"), QString::fromLatin1(size_check_name(id.size_check)));
    if (id.title_source != TitleSource::none) {
        object.insert(QStringLiteral("title_size"), number(id.title_size));
        object.insert(QStringLiteral("title_source"),
                      QString::fromLatin1(id.title_source == TitleSource::header ? "header" : "game_list"));
    }
    if (id.prefix)
        object.insert(QStringLiteral("prefix"), judgement_json(*id.prefix));
    if (!id.backup_ram.empty())
        object.insert(QStringLiteral("backup_ram"), bram_banks_json(id.backup_ram));
    if (id.not_a_card)
        object.insert(QStringLiteral("not_a_card"), message_english(*id.not_a_card));
    QJsonArray warnings;
    for (const ImageWarning& warning : id.warnings)
        warnings.append(message_english(warning.message));
    object.insert(QStringLiteral("warnings"), warnings);
    return object;
}

QJsonObject detected_json(const DumpDetected& d)
{
    QJsonObject detected;
    detected["present"] = d.present;
    detected["size"] = d.size;
    detected["layout"] = QString::fromStdString(d.layout);
    detected["system"] = QString::fromStdString(d.system);
    return detected;
}

} // namespace zorvi::cli
