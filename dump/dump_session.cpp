#include "dump/dump_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "card/cart_db.h"
#include "card/device_query.h"
#include "dump/dump_report.h"
#include "dump/existing_target.h"
#include "card/crc32.h"
#include "dump/image_checks.h"
#include "dump/image_pass.h"
#include "device/in_step_link.h"
#include "dump/part_file.h"
#include "card/text_words.h"
#include "device/result_codes.h"
#include "device/abstract_port.h"

namespace zorvi {

namespace {

// A dump that disagrees with itself is read this many times at most, block by block.
constexpr int most_readings_of_a_block = 8;

std::string hex_offset(std::int32_t offset)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(offset));
    return text;
}

class Session {
public:
    Session(AbstractPort* port, const DumpRequest& request, const GameDatabase& database,
            const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel)
        : port_(port), request_(request), database_(database), callbacks_(callbacks), cancel_(cancel), link_(port)
    {
    }

    DumpOutcome run()
    {
        start_ = std::chrono::steady_clock::now();
        out_.result = steps();
        // The one way out: the port is closed and the part file closed (kept or removed).
        port_->close_port();
        out_.retries = link_.retries();
        if (out_.seconds == 0)
            out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (part_.is_open() || !part_.path().empty()) {
            if (reading_started_) {
                out_.part_file = part_.path();
            } else {
                part_.discard(); // failed before its first block: nothing worth keeping
            }
        }
        return out_;
    }

private:
    int fail(int result, std::string reason)
    {
        out_.reason = std::move(reason);
        return result;
    }
    // A time-out says what did not answer, where, and what to do; other link failures say why.
    int link_failure(int result, const char* reading, std::int32_t at)
    {
        if (result != result_timeout)
            return fail(result, link_.why());
        return fail(result, std::string("the reader stopped answering during the ") + reading + " of the card, at " +
                                hex_offset(at) + " of " + hex_offset(plan_.size) +
                                ": check its cable, unplug it and plug it in again, then dump the card again");
    }

    int steps()
    {
        if (!request_.file.empty() && !request_.replace_existing && !request_.keep_both_when_taken &&
            path_taken(request_.file))
            return fail(result_file_open_error, request_.file + " already exists");

        // The part file first, held locked for the whole dump: a second dump to the same file
        // stops here, before it asks anything of the reader. What NAME holds now is the one
        // file this dump may replace at the end.
        started_at_ = std::time(nullptr);
        std::string error;
        if (request_.into_folder.empty()) {
            replaceable_ = PartFile::identity_of(request_.file);
            if (part_.create_for(request_.file, &error) != PartFile::Create::created)
                return fail(result_file_open_error, error);
        } else if (!part_.create_in(request_.into_folder, &error)) {
            return fail(result_file_open_error, error);
        }

        // The firmware goes into the report; a reader that does not answer this is no reader.
        const int info = query_device_confirmed(port_, &out_.device);
        if (info != result_success)
            return fail(info == 0 ? result_failure : info,
                        info == 0 ? "the reader did not answer its device query: check that it is plugged in and "
                                    "that the address is the reader's"
                                  : "the device query could not be sent to the reader");
        out_.firmware_known = true;

        if (const int result = detect(); result != result_success)
            return result;

        if (callbacks_.started) {
            out_.part_file = part_.path();
            callbacks_.started(out_);
            out_.part_file.clear();
        }

        if (const int result = first_reading(); result != result_success)
            return result;
        out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        const bool verified = out_.verdict.kind == Verdict::Kind::verified;
        if (!verified) {
            if (const int result = check_against_plan(); result != result_success)
                return result;
        }
        if (verified) {
            out_.verification = DumpOutcome::Verification::not_needed;
        } else if (!request_.verify) {
            out_.verification = DumpOutcome::Verification::skipped;
        } else {
            if (const int result = second_reading(); result != result_success)
                return result;
            out_.verification = DumpOutcome::Verification::passed;
            out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        }
        if (out_.verdict.kind != Verdict::Kind::verified) {
            if (const int result = describe_unverified_image(); result != result_success)
                return result;
        }
        out_.hashed = true;
        return finish_files();
    }

    // The image as it stands in the part file.
    int load_image(std::vector<unsigned char>* image)
    {
        image->resize(static_cast<std::size_t>(plan_.size));
        if (!part_.read_at(0, image->data(), image->size()))
            return fail(result_file_read_error, "cannot read back " + part_.path() + ": " + part_.io_error());
        return result_success;
    }

    // An image that repeats itself where its size says it should not was planned by a size the
    // card does not have. On a size the mirrors gave, that is a misjudged detection and the dump
    // stops; on a size chosen by hand or taken from a signature or the title table it is said.
    int check_against_plan()
    {
        std::vector<unsigned char> image;
        if (const int result = load_image(&image); result != result_success)
            return result;
        const auto contradiction = size_contradiction(image, plan_);
        if (!contradiction)
            return result_success;
        if (request_.rom_size == 0 && size_from_mirrors_)
            return fail(result_failure, *contradiction +
                                            ", so the card's size was misjudged and the dump was stopped: reseat the "
                                            "card and dump it again, or choose its size by hand");
        plan_warnings_.push_back(*contradiction);
        return result_success;
    }

    // Faults that read the same every time pass the second reading: say where the image looks
    // like one.
    int describe_unverified_image()
    {
        std::vector<unsigned char> image;
        if (const int result = load_image(&image); result != result_success)
            return result;
        std::vector<std::string> warnings = std::move(plan_warnings_);
        for (std::string& warning : image_warnings(image))
            warnings.push_back(std::move(warning));
        for (const std::string& warning : warnings) {
            out_.warnings.push_back(warning);
            out_.notes.push_back("Warning: " + warning + ".");
        }
        return result_success;
    }

    // What the card is and how its image is laid out, through the link the dump reads with, so
    // that detection's retries count with the dump's.
    int detect()
    {
        DumpPreparation prep = plan_dump(detect_card(link_), request_.rom_size, request_.system);
        if (prep.result == result_success && prep.conflict) {
            out_.conflict = prep.conflict;
            switch (conflict_answer(*prep.conflict)) {
            case ConflictAnswer::as_chosen: break;
            case ConflictAnswer::as_detected: {
                const std::int32_t size = prep.conflict->size_differs ? 0 : request_.rom_size;
                const SystemChoice system = prep.conflict->system_differs ? SystemChoice::automatic : request_.system;
                prep = plan_dump(prep.detection, size, system);
                out_.conflict.reset();
                break;
            }
            case ConflictAnswer::cancel:
                if (request_.on_conflict == ConflictPolicy::refuse)
                    return fail(result_failure, "the card does not read as chosen; nothing was read");
                return result_canceled;
            }
        }
        const CardDetection& d = prep.detection;
        if (d.result == result_success) {
            out_.card_fingerprint = crc32_buffer(static_cast<int>(d.first_block_as_read.size()), d.first_block_as_read.data());
            out_.detected = describe_detected(d);
            // The title table holds the header as the reader delivers it.
            CartInfo info;
            if (lookup_cartridge(d.first_block_as_read.data(), &info))
                out_.header_title = info.title.toStdString();
        }
        if (prep.result != result_success)
            return fail(prep.result, prep.failure ? message_text(*prep.failure).toStdString() : d.reason);
        for (const Message& warning : prep.warnings)
            out_.notes.push_back(message_text(warning).toStdString());
        out_.notes_at_start = out_.notes.size();
        plan_ = prep.plan;
        size_from_mirrors_ = d.size_from_mirrors;
        out_.size = plan_.size;
        return result_success;
    }

    ConflictAnswer conflict_answer(const ChoiceConflict& conflict) const
    {
        switch (request_.on_conflict) {
        case ConflictPolicy::dump_as_chosen: return ConflictAnswer::as_chosen;
        case ConflictPolicy::refuse: return ConflictAnswer::cancel;
        case ConflictPolicy::ask:
            return callbacks_.resolve_conflict ? callbacks_.resolve_conflict(conflict) : ConflictAnswer::cancel;
        }
        return ConflictAnswer::cancel;
    }

    int first_reading()
    {
        ImageHasher hasher;
        bool write_failed = false;
        const BlockSink keep = [&](std::int32_t offset, const unsigned char* data, int block_length) {
            const auto length = static_cast<std::size_t>(block_length);
            if (!part_.write_at(offset, data, length)) {
                write_failed = true;
                return false;
            }
            hasher.add(data, length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, keep, result_file_write_error,
                                                phase_progress(DumpPhase::reading), cancel_);
        if (pass.result == result_file_write_error || write_failed)
            return fail(result_file_write_error, part_.io_error());
        if (pass.result != result_success)
            return pass.result == result_canceled ? result_canceled
                                                  : link_failure(pass.result, "first reading", pass.delivered);
        out_.hashes = hasher.finish();
        return result_success;
    }

    // Reads the card again and compares block by block; a block that differs is read until two
    // readings agree, and the file gets the agreed bytes. The hashes are taken anew from the
    // final bytes.
    int second_reading()
    {
        ImageHasher hasher;
        int stop = result_success;
        std::vector<std::vector<unsigned char>> readings;
        unsigned char first[AbstractPort::max_long_read];
        const BlockSink compare = [&](std::int32_t offset, const unsigned char* data, int block_length) {
            const auto length = static_cast<std::size_t>(block_length);
            if (!part_.read_at(offset, first, length)) {
                stop = fail(result_file_read_error, "cannot read back " + part_.path() + ": " + part_.io_error());
                return false;
            }
            if (std::memcmp(first, data, length) == 0) {
                hasher.add(data, length);
                return true;
            }
            ++out_.reread_blocks;
            readings.assign({{first, first + length}, {data, data + length}});
            std::optional<std::size_t> agreed;
            std::vector<unsigned char> another(length);
            while (!agreed && static_cast<int>(readings.size()) < most_readings_of_a_block) {
                const int result = fetch_image_block(link_, plan_, offset, another.data(), static_cast<int>(length));
                if (result != result_success) {
                    stop = link_failure(result, "second reading", offset);
                    return false;
                }
                for (std::size_t i = 0; i < readings.size() && !agreed; ++i)
                    if (readings[i] == another)
                        agreed = i;
                readings.push_back(another);
            }
            if (!agreed) {
                stop = fail(result_failure, "unstable reading at " + hex_offset(offset) +
                                                ": clean the contacts and reseat the card");
                return false;
            }
            const std::vector<unsigned char>& bytes = readings[*agreed];
            if (*agreed != 0 && !part_.write_at(offset, bytes.data(), length)) {
                stop = fail(result_file_write_error, part_.io_error());
                return false;
            }
            hasher.add(bytes.data(), length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, compare, result_failure,
                                                phase_progress(DumpPhase::verifying), cancel_);
        if (stop != result_success)
            return stop;
        if (pass.result != result_success)
            return pass.result == result_canceled ? result_canceled
                                                  : link_failure(pass.result, "second reading", pass.delivered);
        out_.hashes = hasher.finish();
        return result_success;
    }

    // Names the file, renames the part onto it, makes sure the file on disk is what was dumped,
    // and writes the report.
    int finish_files()
    {
        const std::string final_path =
            request_.into_folder.empty()
                ? request_.file
                : (std::filesystem::path(request_.into_folder) / dump_file_name(out_)).string();
        std::string error;
        std::string target = final_path;
        // NAME may be replaced only when the user allowed it and it was there at the start (then
        // only that very file); a file in the --into folder only when it is older than the dump.
        const bool replace = request_.replace_existing && (!request_.into_folder.empty() || replaceable_);
        // A complete dump is never thrown away: a name taken by the same bytes is the dump
        // already there; one taken by other bytes stays, and the dump takes the next free name.
        for (int number = 2;; ++number) {
            const PartFile::Commit commit =
                part_.commit(target, replace && target == final_path, replaceable_, started_at_, &error);
            if (commit == PartFile::Commit::done)
                break;
            if (commit == PartFile::Commit::failed)
                return fail(result_file_write_error, error);
            if (same_file_content(part_.path(), target)) {
                part_.discard();
                out_.already_there = true;
                out_.file = target;
                out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
                return result_success;
            }
            if (out_.taken_name.empty())
                out_.taken_name = target;
            target = numbered_name(final_path, number);
        }
        // What the dump reports is the file on disk.
        const std::optional<ImageHashes> on_disk = hash_file(target);
        if (!on_disk || on_disk->sha256 != out_.hashes.sha256 || on_disk->crc32 != out_.hashes.crc32)
            return fail(result_file_write_error, target + " does not hold what was dumped: another program "
                                                          "changed it after it was written; dump the card again");
        out_.file = target;
        out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (request_.write_report)
            write_report();
        return result_success;
    }

    // The checksums of the file at `path`, read whole; nothing when it cannot be read.
    static std::optional<ImageHashes> hash_file(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return std::nullopt;
        ImageHasher hasher;
        std::vector<char> block(64 * 1024);
        while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
            hasher.add(reinterpret_cast<const unsigned char*>(block.data()), static_cast<std::size_t>(file.gcount()));
        if (file.bad())
            return std::nullopt;
        return hasher.finish();
    }

    void write_report()
    {
        const std::string path = report_path_for(out_.file);
        const std::string text = format_dump_report(out_, request_, std::time(nullptr));
        const std::optional<PartFile::Identity> replaceable = PartFile::identity_of(path);
        PartFile report;
        std::string error;
        if (report.create_for(path, &error) != PartFile::Create::created) {
            out_.notes.push_back("the report was not written: " + error);
            return;
        }
        if (!report.write_at(0, reinterpret_cast<const unsigned char*>(text.data()), text.size())) {
            out_.notes.push_back("the report was not written: " + report.io_error());
            report.discard();
            return;
        }
        if (report.commit(path, request_.replace_existing, replaceable, std::time(nullptr), &error) !=
            PartFile::Commit::done) {
            report.discard();
            out_.notes.push_back("the report was not written: " + error);
            return;
        }
        out_.report_file = path;
    }

    PassProgress phase_progress(DumpPhase phase)
    {
        return [this, phase](std::int32_t done, std::int32_t total) {
            reading_started_ = true;
            if (callbacks_.progress)
                callbacks_.progress(phase, done, total);
        };
    }

    AbstractPort* port_;
    const DumpRequest& request_;
    const GameDatabase& database_;
    const DumpSessionCallbacks& callbacks_;
    const std::atomic_bool& cancel_;
    InStepLink link_;
    DumpPlan plan_;
    bool size_from_mirrors_ = false;
    std::vector<std::string> plan_warnings_; // what the image says against a size it was not measured by
    PartFile part_;
    std::optional<PartFile::Identity> replaceable_; // what NAME was when the dump began
    std::time_t started_at_ = 0;
    bool reading_started_ = false; // a block has been read into the part file's run
    DumpOutcome out_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

std::string safe_file_name(std::string name)
{
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '-';
    }
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    return name;
}

DumpDetected describe_detected(const CardDetection& d)
{
    DumpDetected detected;
    detected.present = d.present;
    detected.size = d.size;
    detected.layout = layout_name(d.layout);
    detected.system = d.system == CardSystem::tg16 ? "tg16" : "pce";
    detected.system_certain = d.system_certain;
    detected.stable = d.stable;
    detected.known = true;
    return detected;
}

FailureKind failure_kind(const DumpOutcome& o)
{
    if (o.complete())
        return FailureKind::none;
    if (o.result == result_canceled)
        return FailureKind::canceled;
    if (o.conflict)
        return FailureKind::choice;
    if (o.result == result_failure && o.detected.known && o.size == 0) {
        if (!o.detected.present)
            return FailureKind::no_card;
        if (!o.detected.stable)
            return FailureKind::loose_card;
    }
    if (o.result == result_failure && o.reread_blocks > 0)
        return FailureKind::loose_card; // blocks that never read the same twice
    return failure_kind_of_result(o.result);
}

std::string failure_reason(const DumpOutcome& o)
{
    if (!o.reason.empty() || o.complete())
        return o.reason;
    return fallback_reason(o.result).toStdString();
}

bool DumpOutcome::complete() const
{
    return result == result_success;
}

std::string dump_file_name(const DumpOutcome& outcome)
{
    const Verdict& verdict = outcome.verdict;
    if (verdict.kind == Verdict::Kind::verified) {
        std::string name = safe_file_name(verdict.rom_name.empty() ? verdict.game_name : verdict.rom_name);
        if (!name.empty()) {
            // The list's own suffix gives way to the one the system's images have.
            if (name.size() > 4) {
                const std::string tail = lower(std::string_view(name).substr(name.size() - 4));
                if (tail == ".pce" || tail == ".sgx")
                    name.resize(name.size() - 4);
            }
            return name + (verdict.supergrafx ? ".sgx" : ".pce");
        }
    }
    if (const std::string title = safe_file_name(outcome.header_title); !title.empty())
        return title + ".pce";
    return "unknown-" + crc32_hex(outcome.hashes.crc32) + ".pce";
}

std::string report_path_for(const std::string& dump_path)
{
    std::filesystem::path path(dump_path);
    // A dump named *.txt keeps its own name: its report goes beside it as NAME.txt.
    if (path.extension() == ".txt")
        return dump_path + ".txt";
    return path.replace_extension(".txt").string();
}

DumpOutcome run_dump_session(AbstractPort* port, const DumpRequest& request, const GameDatabase& database,
                             const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel)
{
    return Session(port, request, database, callbacks, cancel).run();
}

} // namespace zorvi
