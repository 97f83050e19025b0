#pragma once

#include <string>

#include <QJsonObject>

#include "dump/dump_session.h"
#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "catalog/image_hashes.h"

namespace zorvi::cli {

// Pieces of the --json output, shared by the commands that print one.

// "crc32" (8 lowercase hex digits), "md5", "sha1", "sha256".
void add_hashes(QJsonObject* object, const ImageHashes& hashes);
// "verdict" ("verified", "crc-match", "differs", "unknown"); for a listed image also "name" (the
// game's name in the list), "rom_name", "list" {"name", "version"}, "crc_only" (a match by size and
// CRC-32 alone), "supergrafx", and for "differs"
// the digest that disagrees as "mismatch".
void add_verdict(QJsonObject* object, const Verdict& verdict);
// "size", the four checksums and the verdict of a judged image.
QJsonObject judgement_json(const ImageJudgement& judged);
// What detection found: "present", "size" (0: could not tell), "layout", "system".
QJsonObject detected_json(const DumpDetected& detected);
// "result" as result_word spells it, and "reason" for a result that says why.
void add_result(QJsonObject* object, const Result& result);
// The object as one line of compact JSON, newline included.
std::string json_line(const QJsonObject& object);

// The title table's row for a card's header: "title", "title_jp", "year", "company", "size".
QJsonObject header_title_json(const CartInfo& header);

// What identify prints for one file.
QJsonObject identify_json(const std::string& file, const FileIdentity& id);
// identify's "result" for a file: "success", "suspect", "incomplete", "oversized" or "failed".
const char* identify_result_name(const FileIdentity& id);

} // namespace zorvi::cli
