#include "dump/bram_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>

#include <QDateTime>
#include <QStandardPaths>

#include "card/text_words.h"
#include "device/usb_port_win.h"
#include "device/commands.h"
#include "device/in_step_link.h"
#include "device/requests_ahead.h"
#include "device/result.h"
#include "device/file_path.h"
#include "dump/file_naming.h"
#include "dump/part_file.h"
#include "dump/reader_memory.h"

namespace zorvi {

namespace {

struct CardWrite {
    std::uint32_t address;
    std::uint8_t value;
};
// The card's own sequences (values as the card must receive them).
constexpr CardWrite unlock_sequence[] = {{0xD0000, 0x68},
                                         {0xF0000, 0x00},
                                         {0xF0000, 0x73},
                                         {0xF0000, 0x73},
                                         {0xF0000, 0x73}};
constexpr CardWrite lock_sequence[] = {{0xD0000, 0x68}, {0xF0001, 0x00}, {0xC0001, 0x60}};

// Reads the reader serves in the form a dump asks for: aligned, up to 1024 bytes.
constexpr int probe_length = 16;
constexpr int block_length = 1024;
// A byte that reads back wrong is written this many times more before the write fails.
constexpr int rewrites_per_byte = 3;
// The frames of one run of writes sent ahead: four lines whose every byte differs, about 50 ms of
// the wire. The run waits once for the bridge's latency timer, and a run that slips has its lines
// written again one write at a time, so it is kept short.
constexpr int frames_per_run = 4 * (probe_length + 1);
// Lines written between two checkpoints: a kilobyte of the RAM whose every byte differs, about
// a second of the wire one write at a time.
constexpr int lines_per_checkpoint = 64;

std::string local_timestamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
}

// Two sentences as one reason: what happened, then where or what follows from it.
Message joined(const Message& first, const Message& second)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "%1 %2"), {message_text(first), message_text(second)}};
}

Result with_sentence(Result result, const Message& sentence)
{
    result.reason = joined(result.reason, sentence);
    return result;
}

// Where a failure of the link happened, said after its reason.
constexpr const char* while_looking_at_card = QT_TRANSLATE_NOOP("Zorvi", "This happened while looking at the card.");
constexpr const char* while_unlocking = QT_TRANSLATE_NOOP("Zorvi", "This happened while unlocking the backup RAM.");
constexpr const char* while_looking_at_ram =
    QT_TRANSLATE_NOOP("Zorvi", "This happened while looking at the backup RAM.");
constexpr const char* while_locking = QT_TRANSLATE_NOOP("Zorvi", "This happened while locking the backup RAM.");
constexpr const char* while_reading_ram = QT_TRANSLATE_NOOP("Zorvi", "This happened while reading the backup RAM.");
constexpr const char* while_writing_ram = QT_TRANSLATE_NOOP("Zorvi", "This happened while writing the backup RAM.");
constexpr const char* while_reading_back =
    QT_TRANSLATE_NOOP("Zorvi", "This happened while reading back what was written.");
constexpr const char* after_writing = QT_TRANSLATE_NOOP("Zorvi", "This happened after writing.");

class BramSession {
public:
    BramSession(USBPortWin* port, const BramRequest& request, const BramCallbacks& callbacks,
                const std::atomic_bool& cancel)
        : port_(port), request_(request), callbacks_(callbacks), cancel_(cancel), link_(port)
    {
    }

    BramOutcome run()
    {
        const auto start = std::chrono::steady_clock::now();
        out_.result = steps();
        // Every way out: the RAM locked again while the reader still answers, then the files
        // closed. The port stays with its opener.
        if (unlocked_)
            lock_again();
        if (part_.is_open()) {
            if (out_.result.ok())
                part_.discard(); // not reached: a complete read was committed
            else
                out_.part_file = part_.path();
        }
        out_.retries = link_.retries();
        out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return out_;
    }

private:
    // A failure of the link, with where it happened (a sentence of its own).
    Result link_failure(Result result, const char* where)
    {
        reader_silent_ = reader_silent_ || result.outcome == Outcome::timeout;
        return with_sentence(std::move(result), {where, {}});
    }

    Result steps()
    {
        if (request_.action == BramAction::read)
            if (std::optional<Message> refused = refused_file_name(request_.file))
                return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "The file could not be created: %1"),
                                                         {message_text(*refused)}});
        if (request_.action == BramAction::read && !request_.replace_existing && path_taken(request_.file))
            return failed(Outcome::file_open_error, left_as_it_is(request_.file));
        // Only the file that is there now may be replaced at the end.
        if (request_.action == BramAction::read)
            replaceable_ = PartFile::identity_of(request_.file);
        started_at_ = std::time(nullptr);
        if (request_.action == BramAction::write && !request_.force) {
            const auto problems = bram_image_problems(request_.image, request_.bank);
            if (!problems.empty()) {
                QStringList list;
                for (const Message& problem : problems)
                    list << message_text(problem);
                return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The image was not written: %1 (to write "
                                                                            "it anyway, use --force)."),
                                                 {list.join(QStringLiteral("; "))}});
            }
        }
        if (request_.action == BramAction::write) {
            const std::size_t expected = request_.bank == 0 ? bram_total_size : bram_bank_size;
            if (request_.image.size() != expected)
                return failed(Outcome::bad_file_size,
                              {request_.bank == 0
                                   ? QT_TRANSLATE_NOOP("Zorvi", "The image has %1 bytes; all four banks take %2.")
                                   : QT_TRANSLATE_NOOP("Zorvi", "The image has %1 bytes; a bank takes %2."),
                               {QString::number(request_.image.size()), QString::number(expected)}});
        }

        DeviceInfo info;
        if (Result answered = read_device_info(port_, &info); !answered.ok())
            return answered.reason.empty()
                       ? failed(answered.outcome,
                                {QT_TRANSLATE_NOOP("Zorvi", "The reader did not answer its device query."), {}})
                       : answered;
        reader_key_ = reader_key(*port_, info);

        if (Result result = open_ram(); !result.ok())
            return result;
        if (Result result = read_ram(); !result.ok())
            return result;
        out_.banks = parse_bram(out_.ram);

        switch (request_.action) {
        case BramAction::list: return success();
        case BramAction::read: return save_file();
        case BramAction::write: return write_image();
        }
        return failed(Outcome::failure);
    }

    // A value as it must go out for the card to receive `card_value`.
    std::uint8_t as_sent(std::uint8_t card_value) const
    {
        return out_.reversed_writes ? reversed_bits(card_value) : card_value;
    }

    // One byte write answered in step; tried again after a slip. Outcome::timeout when the reader
    // fell silent, Outcome::failure when the stream would not stay in step.
    Result write_byte(const ByteWrite& write)
    {
        int silent = 0;
        for (int attempt = 1;; ++attempt) {
            if (write_cart_byte(port_, write.address, write.value)) {
                if (port_->in_step())
                    return success();
                silent = 0;
            } else if (++silent >= 2) {
                reader_silent_ = true;
                return failed(Outcome::timeout, {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering."), {}});
            }
            if (attempt >= InStepLink::attempts_per_block || !link_.count_retry())
                return InStepLink::give_up();
            if (!port_->resync(InStepLink::checkpoint_quiet * 4).ok())
                return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The reader kept sending when it should "
                                                                            "have stopped."),
                                                 {}});
        }
    }

    // The unlock or lock sequence, with the values in the order being tried. A slip in the middle
    // starts the whole sequence again: a write may have reached the card twice.
    Result send_sequence(const CardWrite* sequence, std::size_t length)
    {
        for (int attempt = 1;; ++attempt) {
            bool slipped = false;
            for (std::size_t i = 0; i < length && !slipped; ++i) {
                if (write_cart_byte(port_, static_cast<int>(sequence[i].address), as_sent(sequence[i].value))) {
                    slipped = !port_->in_step();
                } else {
                    reader_silent_ = true;
                    return failed(Outcome::timeout, {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering."), {}});
                }
            }
            if (!slipped)
                return success();
            if (attempt >= InStepLink::attempts_per_block || !link_.count_retry())
                return InStepLink::give_up();
            if (!port_->resync(InStepLink::checkpoint_quiet * 4).ok())
                return failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The reader kept sending when it should "
                                                                            "have stopped."),
                                                 {}});
        }
    }

    // The first 16 bytes of each bank.
    Result read_probes(std::array<std::uint8_t, probe_length * bram_bank_count>* probes)
    {
        for (int bank = 0; bank < bram_bank_count; ++bank) {
            const BlockSource source{static_cast<std::int32_t>(bram_card_address + bank * bram_bank_size)};
            if (Result result = link_.fetch(source, probes->data() + bank * probe_length, probe_length); !result.ok())
                return result;
        }
        return success();
    }

    // Locked, the RAM reads 0xFF; opened, the same bytes must change. Tried with the values as
    // they are, then bit-reversed; a card that opens neither way is no Tennokoe Bank.
    Result open_ram()
    {
        std::array<std::uint8_t, probe_length * bram_bank_count> probes{};
        if (Result result = read_probes(&probes); !result.ok())
            return link_failure(std::move(result), while_looking_at_card);
        if (std::any_of(probes.begin(), probes.end(), [](std::uint8_t b) { return b != 0xFF; }))
            return failed(Outcome::failure,
                          {QT_TRANSLATE_NOOP("Zorvi", "This card is not a Tennokoe Bank: where its backup RAM would be "
                                                      "(0x80000), it shows data without being unlocked (the ROM of a "
                                                      "game card, or RAM of another kind). Nothing was written there."),
                           {}});
        for (const bool reversed_order : {false, true}) {
            out_.reversed_writes = reversed_order;
            unlocked_ = true; // from the first write of the sequence on, lock again on the way out
            if (Result result = send_sequence(unlock_sequence, std::size(unlock_sequence)); !result.ok())
                return link_failure(std::move(result), while_unlocking);
            if (Result result = read_probes(&probes); !result.ok())
                return link_failure(std::move(result), while_looking_at_ram);
            if (std::any_of(probes.begin(), probes.end(), [](std::uint8_t b) { return b != 0xFF; })) {
                out_.tennokoe = true;
                return success();
            }
            if (Result result = send_sequence(lock_sequence, std::size(lock_sequence)); !result.ok())
                return link_failure(std::move(result), while_locking);
            unlocked_ = false;
        }
        out_.reversed_writes = false;
        return failed(Outcome::failure,
                      {QT_TRANSLATE_NOOP("Zorvi", "This card is not a Tennokoe Bank, or its backup RAM is blank: the "
                                                  "area at 0x80000 reads 0xFF and did not open with the unlock "
                                                  "sequence, sent either way. Check that the card sits well in the "
                                                  "reader."),
                       {}});
    }

    Result read_ram()
    {
        out_.ram.assign(bram_total_size, 0);
        for (int attempt = 1;; ++attempt) {
            for (std::size_t at = 0; at < bram_total_size; at += block_length) {
                const BlockSource source{static_cast<std::int32_t>(bram_card_address + at)};
                if (Result result = link_.fetch(source, out_.ram.data() + at, block_length); !result.ok())
                    return link_failure(std::move(result), while_reading_ram);
                progress(BramPhase::reading, static_cast<int>(at) + block_length, bram_total_size);
                if (cancel_.load())
                    return failed(Outcome::canceled);
            }
            switch (link_.checkpoint()) {
            case InStepLink::Checkpoint::quiet: return success();
            case InStepLink::Checkpoint::failed: return link_failure(link_.checkpoint_failure(), while_reading_ram);
            case InStepLink::Checkpoint::slipped:
                if (attempt >= InStepLink::attempts_per_block)
                    return link_failure(InStepLink::give_up(), while_reading_ram);
                break;
            }
        }
    }

    Result save_file()
    {
        const std::size_t offset =
            request_.bank == 0 ? 0 : static_cast<std::size_t>(request_.bank - 1) * bram_bank_size;
        const std::size_t size = request_.bank == 0 ? bram_total_size : bram_bank_size;
        if (const Result created = part_.create_for(request_.file); !created.ok()) {
            if (created.outcome == Outcome::file_open_error)
                return failed(Outcome::file_open_error,
                              {QT_TRANSLATE_NOOP("Zorvi", "Another copy into %1 is running."), {qtext(request_.file)}});
            return failed(Outcome::file_open_error, {QT_TRANSLATE_NOOP("Zorvi", "The file could not be created: %1"),
                                                     {message_text(created.reason)}});
        }
        if (const Result written = part_.write_at(0, out_.ram.data() + offset, size); !written.ok())
            return failed(Outcome::file_write_error, {QT_TRANSLATE_NOOP("Zorvi", "Cannot write %1: %2"),
                                                      {qtext(part_.path()), message_text(written.reason)}});
        const Result committed = part_.commit(request_.file, request_.replace_existing, replaceable_, started_at_);
        if (committed.ok()) {
            out_.file = request_.file;
            return success();
        }
        if (committed.outcome == Outcome::file_open_error)
            return failed(Outcome::file_open_error, left_as_it_is(request_.file));
        return failed(Outcome::file_write_error, {QT_TRANSLATE_NOOP("Zorvi", "The file could not be put in place: %1"),
                                                  {message_text(committed.reason)}});
    }

    // The whole RAM as it was, under a name of its own that no earlier backup has.
    Result keep_backup()
    {
        std::error_code ec;
        const std::filesystem::path folder =
            fs_path(request_.backup_folder.empty() ? default_bram_backup_folder() : request_.backup_folder);
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return failed(Outcome::file_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "Cannot create the backup folder %1: %2. Nothing was written to "
                                                      "the card."),
                           {qtext(utf8_of(folder)), qtext(ec.message())}});
        const std::string stem = utf8_of(folder / ("tennokoe-bank-" + local_timestamp()));
        for (int n = 1; n < 100; ++n) {
            const std::string name = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".bram";
            PartFile backup;
            Result kept = backup.create_for(name);
            if (kept.ok())
                kept = backup.write_at(0, out_.ram.data(), out_.ram.size());
            if (kept.ok())
                kept = backup.commit(name, false, std::nullopt, std::time(nullptr));
            if (kept.ok()) {
                out_.backup_file = name;
                return success();
            }
            backup.discard();
            if (kept.outcome == Outcome::file_open_error) // the name is taken: the next one
                continue;
            return failed(Outcome::file_write_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "Cannot write the backup %1: %2. Nothing was written to the "
                                                      "card."),
                           {qtext(name), message_text(kept.reason)}});
        }
        return failed(Outcome::file_open_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "Cannot find a free name for the backup in %1. Nothing was written "
                                                  "to the card."),
                       {qtext(utf8_of(folder))}});
    }

    // Where the RAM as it was before a write is, and how to put it back: said with every failure
    // after the write began.
    Message restore_hint() const
    {
        return {QT_TRANSLATE_NOOP("Zorvi", "The backup RAM as it was before is in %1 (put it back with: zorvi-dump "
                                           "bram write %1)."),
                {qtext(out_.backup_file)}};
    }

    // The writes of a line's bytes that still differ from the target, for its pass `pass` (0: the
    // first writes); the failure that names a byte that did not take after every pass.
    Result line_writes(std::size_t line, int pass, std::vector<ByteWrite>* writes)
    {
        writes->clear();
        for (std::size_t i = line; i < line + probe_length; ++i) {
            if (target_[i] == current_[i])
                continue;
            if (pass > rewrites_per_byte)
                return failed(Outcome::failure,
                              joined({QT_TRANSLATE_NOOP("Zorvi", "The byte at %1 did not take after %2 writes."),
                                      {qtext(hex(bram_card_address + i, 5)), QString::number(rewrites_per_byte + 1)}},
                                     restore_hint()));
            if (pass == 1)
                ++out_.bytes_retried;
            writes->push_back({static_cast<std::int32_t>(bram_card_address + i), as_sent(target_[i])});
        }
        return success();
    }

    // Writes what still differs in a line from pass `pass` on and reads the line back after each
    // pass, until it reads as the target. `ahead`: each pass's writes and read-back go in one run.
    Result finish_line(std::size_t line, int pass, bool ahead)
    {
        const std::int32_t address = static_cast<std::int32_t>(bram_card_address + line);
        std::vector<AheadLine> run(1);
        for (;; ++pass) {
            std::vector<ByteWrite>& writes = run.front().writes;
            if (Result result = line_writes(line, pass, &writes); !result.ok())
                return result;
            if (writes.empty())
                return success();
            if (ahead) {
                run.front().read_back = address;
                run.front().buffer = current_.data() + line;
                run.front().length = probe_length;
                const WritesAhead sent = link_.write_ahead(run);
                if (!sent.result.ok())
                    return with_sentence(link_failure(sent.result, while_writing_ram), restore_hint());
                if (sent.answered)
                    continue;
                ahead = false; // after trouble, this line one write at a time
            }
            for (const ByteWrite& write : writes)
                if (Result result = write_byte(write); !result.ok())
                    return with_sentence(link_failure(std::move(result), while_writing_ram), restore_hint());
            if (Result result = link_.fetch(BlockSource{address}, current_.data() + line, probe_length); !result.ok())
                return with_sentence(link_failure(std::move(result), while_reading_back), restore_hint());
        }
    }

    Result write_image()
    {
        if (Result result = keep_backup(); !result.ok())
            return result;
        const std::size_t first = request_.bank == 0 ? 0 : static_cast<std::size_t>(request_.bank - 1) * bram_bank_size;
        target_ = out_.ram;
        std::copy(request_.image.begin(), request_.image.end(), target_.begin() + static_cast<std::ptrdiff_t>(first));
        for (std::size_t i = 0; i < target_.size(); ++i)
            out_.bytes_to_write += target_[i] != out_.ram[i];

        // A reader that takes a request while it answers gets the first writes of several lines
        // and their read-backs in one run; it is asked with the RAM as the backup holds it.
        bool ahead = false;
        if (out_.bytes_to_write > 0) {
            const int length = std::min(link_.block_size(), static_cast<int>(out_.ram.size()));
            ahead = reader_takes_requests_ahead(link_, reader_key_, static_cast<std::int32_t>(bram_card_address),
                                                out_.ram.data(), length);
            link_.set_requests_ahead(ahead ? 1 : 0);
        }

        // Line by line (16 bytes, the reads' form): the bytes that differ are written, then the
        // line is read back and what did not take is written again.
        current_ = out_.ram;
        const int retries_before = link_.retries();
        int lines_since_checkpoint = 0;
        std::vector<AheadLine> run;
        std::vector<std::size_t> lines;
        for (std::size_t line = 0; line < target_.size();) {
            // The next lines that differ: one, or as many as a run takes.
            lines.clear();
            run.clear();
            int frames = 0;
            for (; line < target_.size(); line += probe_length) {
                AheadLine next;
                line_writes(line, 0, &next.writes); // the first pass fails on nothing
                if (next.writes.empty())
                    continue;
                const int line_frames = static_cast<int>(next.writes.size()) + 1;
                if (!lines.empty() && (!ahead || frames + line_frames > frames_per_run))
                    break;
                frames += line_frames;
                next.read_back = static_cast<std::int32_t>(bram_card_address + line);
                next.buffer = current_.data() + line;
                next.length = probe_length;
                run.push_back(std::move(next));
                lines.push_back(line);
            }
            if (lines.empty())
                break;
            if (cancel_.load())
                return failed(Outcome::canceled,
                              joined({QT_TRANSLATE_NOOP("Zorvi", "The write was cancelled before it was complete."),
                                      {}},
                                     restore_hint()));
            bool answered = false;
            if (ahead) {
                const WritesAhead sent = link_.write_ahead(run);
                if (!sent.result.ok())
                    return with_sentence(link_failure(sent.result, while_writing_ram), restore_hint());
                answered = sent.answered;
            }
            for (const std::size_t done : lines) {
                if (Result result = finish_line(done, answered ? 1 : 0, ahead && answered); !result.ok())
                    return result;
                for (std::size_t i = done; i < done + probe_length; ++i)
                    out_.bytes_written += target_[i] != out_.ram[i];
                progress(BramPhase::writing, out_.bytes_written, out_.bytes_to_write);
            }
            // A moment of quiet now and then, so that a retry long after the last one counts as
            // new trouble, not as more of the same (a slip found here counts as a retry, and the
            // RAM is read again as a whole at the end).
            lines_since_checkpoint += static_cast<int>(lines.size());
            if (lines_since_checkpoint >= lines_per_checkpoint) {
                if (link_.checkpoint() == InStepLink::Checkpoint::failed)
                    return with_sentence(link_failure(link_.checkpoint_failure(), while_writing_ram), restore_hint());
                lines_since_checkpoint = 0;
            }
        }
        if (out_.bytes_to_write > 0) {
            // A byte still on its way would have put the read-backs out of step; so would a stray
            // byte that showed only in a later exchange (the last byte of a run sent ahead can
            // come a packet after the rest). After a slip, or any retry on the way, the RAM is
            // read again as a whole.
            const InStepLink::Checkpoint checkpoint = link_.checkpoint();
            if (checkpoint == InStepLink::Checkpoint::failed)
                return with_sentence(link_failure(link_.checkpoint_failure(), after_writing), restore_hint());
            if (checkpoint == InStepLink::Checkpoint::slipped || link_.retries() != retries_before) {
                std::vector<std::uint8_t> again(bram_total_size);
                for (std::size_t at = 0; at < bram_total_size; at += block_length) {
                    const BlockSource source{static_cast<std::int32_t>(bram_card_address + at)};
                    if (Result result = link_.fetch(source, again.data() + at, block_length); !result.ok())
                        return with_sentence(link_failure(std::move(result), while_reading_back), restore_hint());
                }
                if (again != target_ || link_.checkpoint() != InStepLink::Checkpoint::quiet)
                    return failed(Outcome::failure,
                                  joined({QT_TRANSLATE_NOOP("Zorvi",
                                                            "What was written did not read back as the image."),
                                          {}},
                                         restore_hint()));
            }
        }
        return success();
    }

    // Locks the RAM and checks that it reads 0xFF again, where it showed something before.
    void lock_again()
    {
        if (reader_silent_) {
            out_.lock = BramOutcome::Lock::failed;
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering, so the card could not be "
                                                             "locked again; it locks itself when it loses power: take "
                                                             "it out of the reader."),
                                  {}});
            return;
        }
        if (!send_sequence(lock_sequence, std::size(lock_sequence)).ok()) {
            out_.lock = BramOutcome::Lock::failed;
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The card could not be locked again (the reader's answers "
                                                             "came garbled); it locks itself when it loses power: take "
                                                             "it out of the reader."),
                                  {}});
            return;
        }
        unlocked_ = false;
        std::array<std::uint8_t, probe_length * bram_bank_count> probes{};
        if (!read_probes(&probes).ok()) {
            out_.lock = BramOutcome::Lock::unconfirmed;
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The lock sequence was sent, but the reader did not "
                                                             "answer the read that checks it; take the card out of the "
                                                             "reader to be sure it is locked."),
                                  {}});
            return;
        }
        const bool reads_locked = std::all_of(probes.begin(), probes.end(), [](std::uint8_t b) { return b == 0xFF; });
        if (!reads_locked) {
            out_.lock = BramOutcome::Lock::failed;
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The card did not lock again: its backup RAM still shows. "
                                                             "It locks itself when it loses power: take it out of the "
                                                             "reader."),
                                  {}});
            return;
        }
        out_.lock = BramOutcome::Lock::locked;
    }

    void progress(BramPhase phase, int done, int total)
    {
        if (callbacks_.progress)
            callbacks_.progress(phase, done, total);
    }

    USBPortWin* port_;
    const BramRequest& request_;
    const BramCallbacks& callbacks_;
    const std::atomic_bool& cancel_;
    InStepLink link_;
    std::string reader_key_; // what the reader's queueing is remembered by
    PartFile part_;
    BramOutcome out_;
    bool unlocked_ = false;
    bool reader_silent_ = false;
    std::optional<PartFile::Identity> replaceable_;
    std::time_t started_at_ = 0;
    std::vector<std::uint8_t> target_;  // write: the whole RAM as it must end
    std::vector<std::uint8_t> current_; // write: the whole RAM as last read
};

} // namespace

bool BramOutcome::complete() const
{
    return result.ok();
}

std::vector<Message> bram_image_problems(const std::vector<std::uint8_t>& image, int bank)
{
    const std::size_t expected = bank == 0 ? bram_total_size : bram_bank_size;
    if (image.size() != expected)
        return {{bank == 0 ? QT_TRANSLATE_NOOP("Zorvi", "the file has %1 bytes; an image of all four banks has %2")
                           : QT_TRANSLATE_NOOP("Zorvi", "the file has %1 bytes; a bank image has %2"),
                 {QString::number(image.size()), QString::number(expected)}}};
    // A card keeps unused banks unformatted, so an image of the whole RAM may hold such banks
    // beside sound ones; a bank that has the header but is damaged is refused all the same.
    std::vector<Message> problems;
    bool any_sound = false;
    for (std::size_t at = 0; at < image.size(); at += bram_bank_size) {
        const BramBank parsed = parse_bram_bank(image.data() + at, bram_bank_size);
        any_sound = any_sound || parsed.sound();
        if (!parsed.formatted && bank != 0)
            problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "the image has no backup-RAM header (\"HUBM\")"), {}});
        // The bank's own words go in as they read in the user's language.
        for (const Message& problem : parsed.problems) {
            if (bank == 0)
                problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "bank %1 of the image: %2"),
                                    {QString::number(at / bram_bank_size + 1), message_text(problem)}});
            else
                problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "the image: %1"), {message_text(problem)}});
        }
    }
    if (bank == 0 && !any_sound && problems.empty())
        problems.push_back({QT_TRANSLATE_NOOP("Zorvi", "no bank of the image has a backup-RAM header (\"HUBM\")"), {}});
    return problems;
}

std::string default_bram_backup_folder()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
            QStringLiteral("/zorvi-dumper/backups"))
        .toStdString();
}

BramOutcome run_bram_session(USBPortWin* port, const BramRequest& request, const BramCallbacks& callbacks,
                             const std::atomic_bool& cancel)
{
    return BramSession(port, request, callbacks, cancel).run();
}

std::optional<BramOutcome> look_for_tennokoe_bank(USBPortWin* port, const CartInfoReport& report)
{
    if (!report.result.ok() || !report.detection || !report.detection->locked_ram_seen || report.detection->problem())
        return std::nullopt;
    const std::atomic_bool never{false};
    return run_bram_session(port, {}, {}, never);
}

int tennokoe_saves(const BramOutcome& listing)
{
    if (!listing.tennokoe || !listing.complete())
        return -1;
    int saves = 0;
    for (const BramBank& bank : listing.banks)
        saves += static_cast<int>(bank.saves.size());
    return saves;
}

} // namespace zorvi
