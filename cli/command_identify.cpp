#include <ostream>

#include "card/cart_info_command.h"
#include "catalog/game_db.h"
#include "catalog/identify_file.h"
#include "words/verdict_text.h"
#include "cli/commands.h"
#include "cli/json_output.h"
#include "card/text_words.h"
#include "cli/report_printer.h"

namespace zorvi::cli {

namespace {

void print_checksums(std::ostream& out, const ImageHashes& hashes, const char* indent)
{
    out << indent << "MD5:     " << hashes.md5 << '\n'
        << indent << "SHA-1:   " << hashes.sha1 << '\n'
        << indent << "SHA-256: " << hashes.sha256 << '\n';
}

std::string title_words(const FileIdentity& id)
{
    if (id.title_source == TitleSource::header)
        return "the header title " + id.header_title->title.toStdString() + " is " + std::to_string(id.title_size) +
               " bytes";
    return "the listed title it starts with is " + std::to_string(id.title_size) + " bytes";
}

// The line a MAME software list adds under a verdict, when it adds one.
void print_details(std::ostream& out, const Verdict& verdict, const char* indent)
{
    if (const QString details = verdict_details_line(verdict); !details.isEmpty())
        out << indent << details.toStdString() << '\n';
}

void print_identity(std::ostream& out, const std::string& file, const FileIdentity& id)
{
    out << file << ": " << id.image.size << " bytes, CRC-32 " << crc32_hex(id.image.hashes.crc32) << '\n';
    if (id.header_skipped > 0)
        out << "Copier header: the first " << id.header_skipped << " of the file's " << id.file_size
            << " bytes are a copier's header; skipped (everything here is about the image after it)\n";
    print_checksums(out, id.image.hashes, "");
    if (!id.backup_ram.empty()) {
        // Saves, not a game: no verdict of the game lists, no bit order, no title.
        out << "Backup-RAM image of " << (id.backup_ram.size() == 1 ? "one bank" : "all four banks")
            << ", not a HuCard ROM (bram write puts it into a Tennokoe Bank):\n";
        print_bram_banks(out, id.backup_ram);
        return;
    }
    // With a second look at the bits reversed, this first verdict is about the bytes as stored.
    out << (id.reversed ? "As stored: " : "") << verdict_line(id.image.verdict).toStdString() << '\n';
    print_details(out, id.image.verdict, "");

    if (id.bit_order == BitOrder::us) {
        out << "Bit order: US. Byte 0x1FFF (the reset vector's high byte) is " << hex(id.reset_vector_high, 2)
            << ", no start address in normal order; the game lists hold every image in normal order\n";
    } else if (id.reversed) {
        out << "Bit order: unclear from byte 0x1FFF (" << hex(id.reset_vector_high, 2)
            << "), but with each byte's bits reversed the image is listed\n";
    }
    if (id.reversed) {
        out << "In normal order (each byte's bits reversed): CRC-32 " << crc32_hex(id.reversed->hashes.crc32) << '\n';
        print_checksums(out, id.reversed->hashes, "  ");
        out << "  " << verdict_line(id.reversed->verdict).toStdString() << '\n';
        print_details(out, id.reversed->verdict, "  ");
    }

    if (id.size_check == SizeCheck::incomplete) {
        out << "Incomplete: " << id.image.size << " bytes, but " << title_words(id) << '\n';
    } else if (id.size_check == SizeCheck::oversized) {
        out << "Oversized: " << id.image.size << " bytes, but " << title_words(id) << '\n';
        if (id.prefix) {
            out << "Its first " << id.prefix->size << " bytes" << (id.prefix->bits_reversed ? ", bits reversed" : "")
                << ": CRC-32 " << crc32_hex(id.prefix->hashes.crc32) << ", SHA-1 " << id.prefix->hashes.sha1 << '\n'
                << "  " << verdict_line(id.prefix->verdict).toStdString() << '\n';
            print_details(out, id.prefix->verdict, "  ");
        }
    }

    if (id.not_a_card)
        out << file << ' ' << message_text(*id.not_a_card).toStdString() << '\n';
    for (const ImageWarning& warning : id.warnings)
        out << message_text({QT_TRANSLATE_NOOP("Zorvi", "Warning: %1."), {message_text(warning.message)}}).toStdString()
            << '\n';
    if (id.suspect)
        out << message_text(standing_headline(DumpStanding::suspect)).toStdString() << ": "
            << message_text(standing_advice(DumpStanding::suspect, id.image.verdict, SecondReading::not_needed,
                                            /*report_written=*/false))
                   .toStdString()
            << '\n';

    if (!id.header.empty()) {
        std::optional<int> found_size;
        print_lines(out, describe_cartridge(id.header.data(), &found_size));
    }
}

} // namespace

int run_identify(const Arguments& args, std::ostream& out, std::ostream& err)
{
    std::vector<QString> dat_files;
    for (const std::string& dat : args.dat_files)
        dat_files.push_back(QString::fromStdString(dat));
    const GameDatabase db = GameDatabase::load_all(dat_files);
    for (const Message& message : db.messages())
        err << "zorvi-dump: " << message_text(message).toStdString() << '\n';

    int status = exit_success;
    for (const std::string& file : args.files) {
        const FileIdentity id = identify_file(QString::fromStdString(file), db);
        if (!id.result.ok()) {
            const bool too_large = id.result == Outcome::bad_file_size;
            err << "zorvi-dump: " << (too_large ? "" : "cannot read ") << file << (too_large ? " " : ": ")
                << message_text(id.result.reason).toStdString() << '\n';
            status = exit_failure;
        } else if (id.size_check == SizeCheck::incomplete || id.size_check == SizeCheck::oversized) {
            status = exit_failure;
        } else if (id.suspect && status == exit_success) {
            status = exit_suspect;
        }
        if (args.json) {
            out << json_line(identify_json(file, id)) << std::flush;
        } else if (id.result.ok()) {
            print_identity(out, file, id);
            out << separator_line << '\n';
        }
    }
    return status;
}

} // namespace zorvi::cli
