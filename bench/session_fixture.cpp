/*
 * Builds the shared fixtures for the session benchmarks. One synthetic card is made once and kept
 * for the whole process. Its game list is a clrmamepro-format text with a single entry that
 * carries the card's size and checksums. A scratch folder under the temp directory is removed when
 * the folder object is destroyed, and a dump request points into that folder.
 */
#include "session_fixture.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>

#include "catalog/image_hashes.h"
#include "sim/demo_cards.h"

namespace zorvi::bench {

const HuCard& session_card()
{
    // Built on the first call only; every later call returns the same card.
    static const HuCard card = *make_synthetic_card(session_card_size);
    return card;
}

GameDatabase session_card_database()
{
    return card_database(session_card());
}

GameDatabase card_database(const HuCard& card)
{
    const ImageHashes h = hash_image(card.rom().data(), card.rom().size());
    // The single rom entry repeats the card's size and hashes, so the loaded database recognises
    // exactly these bytes.
    const std::string dat = "clrmamepro (\n\tname \"Benchmark fixture list\"\n\tversion \"1\"\n)\n\ngame (\n\tname "
                            "\"Benchmark Fixture Card\"\n\trom ( name \"Benchmark Fixture Card.pce\" size " +
                            std::to_string(card.rom().size()) + " crc " + crc32_hex(h.crc32) + " md5 " + h.md5 +
                            " sha1 " + h.sha1 + " )\n)\n";
    GameDatabase database;
    database.load_bytes(QByteArray::fromStdString(dat), QStringLiteral("benchmark-fixture.dat"));
    return database;
}

ScratchFolder::ScratchFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
{
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error code absorbs any removal failure, so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

DumpRequest session_request(const ScratchFolder& folder, const std::string& reader_address)
{
    DumpRequest request;
    request.file = (folder.path() / "verified.pce").string();
    // Each iteration writes the same file name, so the earlier file must be replaceable.
    request.replace_existing = true;
    request.reader_address = reader_address;
    request.program = "zorvi benchmark";
    return request;
}

} // namespace zorvi::bench
