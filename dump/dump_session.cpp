#include "dump/dump_session.h"

#include <algorithm>
#include <cerrno>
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
#include "dump/file_naming.h"
#include "card/crc32.h"
#include "card/image_checks.h"
#include "dump/image_pass.h"
#include "device/file_path.h"
#include "device/in_step_link.h"
#include "device/requests_ahead.h"
#include "dump/reader_memory.h"
#include "dump/part_file.h"
#include "dump/shelf.h"
#include "card/text_words.h"
#include "device/usb_port_win.h"

namespace zorvi {

namespace {

// What keeps files from being made or written in `folder`, as the system's error number: a
// missing folder, no write access, a read-only disk, a full disk; 0 when nothing is found. Looked
// at after a file failed, so that the next step fits the fault.
int folder_trouble(const std::string& folder)
{
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fs_path(where), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return ENOENT;
    if (error) {
        const std::error_condition condition = error.default_error_condition();
        return condition.category() == std::generic_category() ? condition.value() : EIO;
    }
    if (status.type() != std::filesystem::file_type::directory)
        return ENOTDIR;
    const int no_write = folder_write_trouble(where);
    if (no_write != 0)
        return no_write;
    const std::filesystem::space_info space = std::filesystem::space(fs_path(where), error);
    if (!error && space.available == 0)
        return ENOSPC;
    return 0;
}

// A dump that disagrees with itself is read this many times at most, block by block.
constexpr int most_readings_of_a_block = 8;

class Session {
public:
    Session(USBPortWin* port, const DumpRequest& request, const GameDatabase& database,
            const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel)
        : port_(port), request_(request), database_(database), callbacks_(callbacks), cancel_(cancel), link_(port)
    {
    }

    DumpOutcome run()
    {
        start_ = std::chrono::steady_clock::now();
        // Every wait on the link looks at the cancel, so a stalled reader or a retry's wait ends
        // as soon as the user asks.
        port_->watch_cancel(&cancel_);
        out_.result = steps();
        port_->watch_cancel(nullptr);
        if (out_.firmware_known)
            keep_what_the_link_learned(link_, reader_key(*port_, out_.device));
        if (!out_.result.ok()) {
            out_.reader_unplugged = port_->reader_unplugged();
            if (out_.result == Outcome::file_open_error || out_.result == Outcome::file_write_error)
                out_.file_error = name_refused_ ? EINVAL : folder_trouble(request_.into_folder.empty()
                                                     ? utf8_of(fs_path(request_.file).parent_path())
                                                     : request_.into_folder);
        }
        // The one way out: the part file is closed (kept or removed); the port stays open for
        // the one who opened it.
        out_.retries = link_.retries();
        if (out_.seconds == 0)
            out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (part_.is_open() || !part_.path().empty()) {
            // Only bytes are worth keeping: a part file that holds none is no "what was read".
            std::error_code ignored;
            if (reading_started_ && std::filesystem::file_size(fs_path(part_.path()), ignored) > 0 && !ignored) {
                out_.part_file = request_.into_folder.empty() ? part_.path() : findable_part_name();
            } else {
                part_.discard(); // failed before its first block: nothing worth keeping
            }
        }
        return out_;
    }

private:
    // A time-out says what did not answer, where, and what to do; other link failures say why.
    Result link_failure(Result result, DumpPhase phase, std::int32_t at) const
    {
        if (result.outcome != Outcome::timeout)
            return result;
        const QStringList where{qtext(hex(at, 6)), qtext(hex(plan_.size, 6))};
        if (phase == DumpPhase::reading)
            return failed(Outcome::timeout,
                          {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering during the first reading of the "
                                                      "card, at %1 of %2: check its cable, unplug it and plug it in "
                                                      "again, then dump the card again."),
                           where});
        return failed(Outcome::timeout,
                      {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering during the second reading of the "
                                                  "card, at %1 of %2: check its cable, unplug it and plug it in "
                                                  "again, then dump the card again."),
                       where});
    }

    // In the --into folder the part file has a scratch name until the card's name is known. One
    // left behind takes a name the user can find it by: the header title (else "dump") with
    // ".pce.part", the next free "NAME (2).pce.part" when that is taken; a name is never replaced.
    std::string findable_part_name()
    {
        const std::string title = safe_file_name(out_.header_title);
        const std::string wanted =
            utf8_of(fs_path(request_.into_folder) / fs_path((title.empty() ? std::string("dump") : title) + ".pce"));
        for (int number = 1; number < 1000; ++number) {
            const std::string name = (number == 1 ? wanted : numbered_name(wanted, number)) + ".part";
            const Result renamed = part_.rename_to(name);
            if (renamed.ok())
                return name;
            if (renamed.outcome != Outcome::file_open_error)
                break;
        }
        return part_.path();
    }

    static Result cannot_write(const Result& why)
    {
        return failed(Outcome::file_write_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "The dump could not be written: %1"), {message_text(why.reason)}});
    }

    Result cannot_read_back(const Result& why) const
    {
        return failed(Outcome::file_read_error, {QT_TRANSLATE_NOOP("Zorvi", "Cannot read back %1: %2"),
                                                 {qtext(part_.path()), message_text(why.reason)}});
    }

    Result steps()
    {
        if (std::optional<Message> refused = refused_file_name(request_.file)) {
            name_refused_ = true;
            return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "The dump file could not be created: %1"),
                                                     {message_text(*refused)}});
        }
        if (!request_.file.empty() && !request_.replace_existing && !request_.keep_both_when_taken &&
            path_taken(request_.file))
            return failed(Outcome::file_open_error, left_as_it_is(request_.file));

        // The part file first, held locked for the whole dump: a second dump to the same file
        // stops here, before it asks anything of the reader. What NAME holds now is the one
        // file this dump may replace at the end.
        started_at_ = std::time(nullptr);
        if (request_.into_folder.empty())
            replaceable_ = PartFile::identity_of(request_.file);
        if (const Result created =
                request_.into_folder.empty() ? part_.create_for(request_.file) : part_.create_in(request_.into_folder);
            !created.ok())
            return failed(Outcome::file_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The dump file could not be created: %1"),
                           {message_text(created.reason)}});

        // The firmware goes into the report; a reader that does not answer this is no reader.
        if (Result info = query_device_confirmed(port_, &out_.device); !info.ok())
            return info;
        out_.firmware_known = true;

        if (Result result = detect(); !result.ok())
            return result;

        if (callbacks_.go_ahead && !callbacks_.go_ahead(out_))
            return failed(Outcome::canceled);

        if (callbacks_.started) {
            out_.part_file = part_.path();
            callbacks_.started(out_);
            out_.part_file.clear();
        }

        if (Result result = first_reading(); !result.ok())
            return result;
        out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        const bool verified = out_.verdict.kind == Verdict::Kind::verified;
        if (!verified) {
            if (Result result = check_against_plan(); !result.ok())
                return result;
        }
        if (verified) {
            out_.verification = DumpOutcome::Verification::not_needed;
        } else if (!request_.verify) {
            out_.verification = DumpOutcome::Verification::skipped;
        } else {
            if (Result result = second_reading(); !result.ok())
                return result;
            out_.verification = DumpOutcome::Verification::passed;
            out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        }
        if (out_.verdict.kind != Verdict::Kind::verified) {
            if (Result result = describe_unverified_image(); !result.ok())
                return result;
        }
        out_.hashed = true;
        return finish_files();
    }

    // The image as it stands in the part file.
    Result load_image(std::vector<unsigned char>* image)
    {
        image->resize(static_cast<std::size_t>(plan_.size));
        if (Result read = part_.read_at(0, image->data(), image->size()); !read.ok())
            return cannot_read_back(read);
        return success();
    }

    // An image that repeats itself where its size says it should not was planned by a size the
    // card does not have. On a size the mirrors gave, that is a misjudged detection and the dump
    // stops; on a size chosen by hand or taken from a signature or the title table it is said.
    Result check_against_plan()
    {
        std::vector<unsigned char> image;
        if (Result result = load_image(&image); !result.ok())
            return result;
        const auto contradiction = size_contradiction(image, plan_.layout);
        if (!contradiction)
            return success();
        if (request_.rom_size == 0 && size_from_mirrors_)
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi", "%1, so the card's size was misjudged and the dump was stopped: "
                                                      "reseat the card and dump it again, or choose its size by hand"),
                           {message_text(*contradiction)}});
        plan_warnings_.push_back(*contradiction);
        return success();
    }

    // Faults that read the same every time pass the second reading: say where the image looks
    // like one, and hold the dump suspect where a game's own bytes would not look so.
    Result describe_unverified_image()
    {
        std::vector<unsigned char> image;
        if (Result result = load_image(&image); !result.ok())
            return result;
        std::vector<ImageWarning> warnings;
        for (Message& contradiction : plan_warnings_)
            warnings.push_back({std::move(contradiction), true});
        plan_warnings_.clear();
        bool stuck_bit = false;
        for (ImageWarning& warning : image_warnings(image)) {
            stuck_bit = stuck_bit || warning.stuck_bit;
            warnings.push_back(std::move(warning));
        }
        // Every card sized by a signature reads as the whole card space to the mirrors, so a stuck
        // bit that spoiled its signature leaves exactly that size.
        if (stuck_bit && request_.rom_size == 0 && size_from_mirrors_ && plan_.size == card_space_size)
            warnings.push_back({size_may_be_wrong(signature_sizes(), plan_.size), true});
        for (const ImageWarning& warning : warnings) {
            out_.suspect = out_.suspect || warning.fault;
            out_.warnings.push_back(warning.message);
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "Warning: %1."), {message_text(warning.message)}});
        }
        return success();
    }

    // What the card is and how its image is laid out, through the link the dump reads with, so
    // that detection's retries count with the dump's.
    Result detect()
    {
        // What the reader was found to do is put on file when the session ends, with whatever
        // the requests sent ahead showed of it meanwhile.
        const std::optional<bool> queues = remembered_queueing(reader_key(*port_, out_.device));
        if (queues)
            link_.set_requests_ahead(*queues ? 1 : 0);
        else if (link_.requests_ahead() == 0 && !link_.learned_queueing())
            link_.allow_probe();
        CardDetection detection = detect_card(link_);
        DumpPreparation prep = plan_dump(std::move(detection), request_.rom_size, request_.system);
        if (prep.result.ok() && prep.conflict) {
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
                    return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The card does not read as chosen; "
                                                                                "nothing was read."),
                                                     {}});
                return failed(Outcome::canceled);
            }
        }
        const CardDetection& d = prep.detection;
        if (d.result.ok()) {
            out_.card_fingerprint =
                crc32_buffer(static_cast<int>(d.first_block_as_read.size()), d.first_block_as_read.data());
            out_.detected = describe_detected(d);
            // The title table holds the header as the reader delivers it.
            CartInfo info;
            if (lookup_cartridge(d.first_block_as_read.data(), &info)) {
                out_.header_title = info.title.toStdString();
                out_.header = info;
            }
        }
        if (!prep.result.ok())
            return prep.result;
        out_.notes = prep.warnings;
        out_.notes_at_start = out_.notes.size();
        plan_ = prep.plan;
        size_from_mirrors_ = d.size_from_mirrors;
        // What detection read and confirmed of the card's start need not be read again.
        if (d.present && d.stable)
            confirmed_start_.assign(d.first_block_as_read.begin(), d.first_block_as_read.end());
        out_.size = plan_.size;
        return success();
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

    Result first_reading()
    {
        ImageHasher hasher;
        Result written;
        const BlockSink keep = [&](std::int32_t offset, const unsigned char* data, int block_length) {
            const auto length = static_cast<std::size_t>(block_length);
            written = part_.write_at(offset, data, length);
            if (!written.ok())
                return false;
            hasher.add(data, length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, keep, failed(Outcome::file_write_error),
                                                phase_progress(DumpPhase::reading), cancel_, confirmed_start_);
        if (!written.ok())
            return cannot_write(written);
        if (!pass.result.ok())
            return link_failure(pass.result, DumpPhase::reading, pass.delivered);
        out_.hashes = hasher.finish();
        return success();
    }

    // Reads the card again and compares block by block; a block that differs is read until two
    // readings agree, and the file gets the agreed bytes. The hashes are taken anew from the
    // final bytes.
    Result second_reading()
    {
        ImageHasher hasher;
        Result stop;
        std::vector<std::vector<unsigned char>> readings;
        unsigned char first[USBPortWin::max_long_read];
        const BlockSink compare = [&](std::int32_t offset, const unsigned char* data, int block_length) {
            const auto length = static_cast<std::size_t>(block_length);
            if (Result read = part_.read_at(offset, first, length); !read.ok()) {
                stop = cannot_read_back(read);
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
                // Readings that differ may be a whole bank read while another bank was mapped:
                // each reading of a bank's block starts with its own select.
                link_.forget_bank();
                Result result = fetch_image_block(link_, plan_, offset, another.data(), static_cast<int>(length));
                if (!result.ok()) {
                    stop = link_failure(std::move(result), DumpPhase::verifying, offset);
                    return false;
                }
                for (std::size_t i = 0; i < readings.size() && !agreed; ++i)
                    if (readings[i] == another)
                        agreed = i;
                readings.push_back(another);
            }
            if (!agreed) {
                stop = failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "unstable reading at %1: clean the "
                                                                            "contacts and reseat the card"),
                                                 {qtext(hex(offset, 6))}});
                return false;
            }
            const std::vector<unsigned char>& bytes = readings[*agreed];
            if (*agreed != 0) {
                if (Result written = part_.write_at(offset, bytes.data(), length); !written.ok()) {
                    stop = cannot_write(written);
                    return false;
                }
            }
            hasher.add(bytes.data(), length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, compare, failed(Outcome::failure),
                                                phase_progress(DumpPhase::verifying), cancel_);
        if (!stop.ok())
            return stop;
        if (!pass.result.ok())
            return link_failure(pass.result, DumpPhase::verifying, pass.delivered);
        out_.hashes = hasher.finish();
        return success();
    }

    // Names the file, renames the part onto it, makes sure the file on disk is what was dumped,
    // and writes the report.
    Result finish_files()
    {
        const std::string final_path =
            request_.into_folder.empty()
                ? request_.file
                : utf8_of(fs_path(request_.into_folder) / fs_path(dump_file_name(out_)));
        std::string target = final_path;
        // NAME may be replaced only when the user allowed it and it was there at the start (then
        // only that very file); a file in the --into folder only when it is older than the dump.
        const bool replace = request_.replace_existing && (!request_.into_folder.empty() || replaceable_);
        // A complete dump is never thrown away: a name taken by the same bytes is the dump
        // already there; one taken by other bytes stays, and the dump takes the next free name.
        for (int number = 2;; ++number) {
            const Result commit = part_.commit(target, replace && target == final_path, replaceable_, started_at_);
            if (commit.ok())
                break;
            if (commit.outcome != Outcome::file_open_error) // not a taken name: the disk or the folder failed
                return failed(Outcome::file_write_error,
                              {QT_TRANSLATE_NOOP("Zorvi", "The dump could not be put in place: %1"),
                               {message_text(commit.reason)}});
            if (part_.same_content_as(target)) {
                part_.discard();
                out_.already_there = true;
                out_.file = target;
                out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
                return success();
            }
            if (out_.taken_name.empty())
                out_.taken_name = target;
            target = numbered_name(final_path, number);
        }
        // What the dump reports is the file on disk.
        const std::optional<ImageHashes> on_disk = hash_file(target);
        if (!on_disk || on_disk->sha256 != out_.hashes.sha256 || on_disk->crc32 != out_.hashes.crc32)
            return failed(Outcome::file_write_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "%1 does not hold what was dumped: another program changed it "
                                                      "after it was written; dump the card again"),
                           {qtext(target)}});
        out_.file = target;
        out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (request_.write_report)
            write_report();
        return success();
    }

    // The checksums of the file at `path`, read whole; nothing when it cannot be read.
    static std::optional<ImageHashes> hash_file(const std::string& path)
    {
        std::ifstream file(fs_path(path), std::ios::binary);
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

    static Message report_not_written(const Message& why)
    {
        return {QT_TRANSLATE_NOOP("Zorvi", "The report was not written: %1"), {message_text(why)}};
    }

    void write_report()
    {
        const std::string path = report_path_for(out_.file);
        out_.retries = link_.retries(); // the report says them before run() has its last word
        const std::string contents = format_dump_report(out_, request_, std::time(nullptr));
        const std::optional<PartFile::Identity> replaceable = PartFile::identity_of(path);
        PartFile report;
        Result written = report.create_for(path);
        if (written.ok())
            written = report.write_at(0, reinterpret_cast<const unsigned char*>(contents.data()), contents.size());
        if (written.ok())
            written = report.commit(path, request_.replace_existing, replaceable, std::time(nullptr));
        if (!written.ok()) {
            report.discard();
            out_.notes.push_back(report_not_written(written.reason));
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

    USBPortWin* port_;
    const DumpRequest& request_;
    const GameDatabase& database_;
    const DumpSessionCallbacks& callbacks_;
    const std::atomic_bool& cancel_;
    InStepLink link_;
    DumpPlan plan_;
    bool size_from_mirrors_ = false;
    std::vector<unsigned char> confirmed_start_;
    std::vector<Message> plan_warnings_; // what the image says against a size it was not measured by
    PartFile part_;
    std::optional<PartFile::Identity> replaceable_; // what NAME was when the dump began
    std::time_t started_at_ = 0;
    bool name_refused_ = false; // the system cannot hold the file's name: the folder is not to blame
    bool reading_started_ = false; // a block has been read into the part file's run
    DumpOutcome out_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace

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
    if (o.result == Outcome::canceled)
        return FailureKind::canceled;
    if (o.conflict)
        return FailureKind::choice;
    if (o.result == Outcome::failure && o.detected.known && o.size == 0) {
        if (!o.detected.present)
            return FailureKind::no_card;
        if (!o.detected.stable)
            return FailureKind::loose_card;
    }
    if (o.result == Outcome::failure && o.reread_blocks > 0)
        return FailureKind::loose_card; // blocks that never read the same twice
    if (o.reader_unplugged)
        return FailureKind::unplugged;
    const FailureKind kind = failure_kind_of_result(o.result.outcome);
    return kind == FailureKind::disk && o.file_error != 0 ? failure_kind_of_file_error(o.file_error) : kind;
}

QString next_step_after(const DumpOutcome& o)
{
    std::error_code unknown;
    const std::uintmax_t part_bytes = o.part_file.empty() ? 0 : std::filesystem::file_size(fs_path(o.part_file), unknown);
    return next_step(failure_kind(o), QString::fromStdString(o.part_file), unknown ? 0 : part_bytes);
}

Message failure_reason(const DumpOutcome& o)
{
    return reason_or_fallback(o.result);
}

bool DumpOutcome::complete() const
{
    return result.ok();
}

DumpOutcome run_dump_session(USBPortWin* port, const DumpRequest& request, const GameDatabase& database,
                             const DumpSessionCallbacks& callbacks, const std::atomic_bool& cancel)
{
    DumpOutcome outcome = Session(port, request, database, callbacks, cancel).run();
    if (outcome.complete() && !request.shelf.empty())
        for (Message& note : record_on_shelf(QString::fromStdString(request.shelf),
                                             record_of_dump(outcome, request, std::time(nullptr))))
            outcome.notes.push_back(std::move(note));
    return outcome;
}

} // namespace zorvi
