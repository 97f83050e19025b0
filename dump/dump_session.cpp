#include "dump/dump_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "card/cart_db.h"
#include "dump/dump_report.h"
#include "dump/image_pass.h"
#include "device/in_step_link.h"
#include "dump/part_file.h"
#include "card/text_words.h"
#include "device/abstract_port.h"

namespace zorvi {

namespace {

// A dump that disagrees with itself is read this many times at most, block by block.
constexpr int most_readings_of_a_block = 8;

const char* layout_name(CardLayout layout)
{
    switch (layout) {
    case CardLayout::linear: return "linear";
    case CardLayout::split_384k: return "split-384k";
    case CardLayout::split_768k: return "split-768k";
    case CardLayout::bank_switched: return "bank-switched";
    }
    return "linear";
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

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
        // The one way out: the part file is closed (kept or removed).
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
    static QString text(const std::string& value) { return QString::fromStdString(value); }
    Result cannot_write() const
    {
        return failed(Outcome::file_write_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "Cannot write %1: check that the disk has room and that you may "
                                                  "write there."),
                       {text(part_.path())}});
    }

    Result steps()
    {
        if (!request_.file.empty() && !request_.replace_existing && exists(request_.file))
            return failed(Outcome::file_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "%1 already exists; it was left as it is."), {text(request_.file)}});

        // The firmware goes into the report; a reader that does not answer this is no reader.
        if (Result info = read_device_info(port_, &out_.device); !info.ok())
            return info;
        out_.firmware_known = true;

        if (Result result = detect(); !result.ok())
            return result;

        std::string error;
        const bool created = request_.into_folder.empty() ? part_.create_for(request_.file, &error)
                                                          : part_.create_in(request_.into_folder, &error);
        if (!created)
            return failed(Outcome::file_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The dump file could not be created: %1"), {text(error)}});
        if (callbacks_.started) {
            out_.part_file = part_.path();
            callbacks_.started(out_);
            out_.part_file.clear();
        }

        if (Result result = first_reading(); !result.ok())
            return result;
        out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        if (out_.verdict.kind == Verdict::Kind::verified) {
            out_.verification = DumpOutcome::Verification::not_needed;
        } else if (!request_.verify) {
            out_.verification = DumpOutcome::Verification::skipped;
        } else {
            if (Result result = second_reading(); !result.ok())
                return result;
            out_.verification = DumpOutcome::Verification::passed;
            out_.verdict = database_.judge(static_cast<std::uint64_t>(out_.size), out_.hashes);
        }
        out_.hashed = true;
        return finish_files();
    }

    // What the card is and how its image is laid out. A slip during detection would make what
    // it read worthless, so a quiet line must follow it; otherwise it is done once more.
    Result detect()
    {
        DumpPreparation prep;
        for (int attempt = 1;; ++attempt) {
            prep = prepare_dump(port_, request_.rom_size, request_.system);
            if (!prep.detection.result.ok())
                break;
            const InStepLink::Checkpoint checkpoint = link_.checkpoint();
            if (checkpoint == InStepLink::Checkpoint::quiet)
                break;
            if (checkpoint == InStepLink::Checkpoint::failed)
                return link_.checkpoint_failure();
            if (attempt >= InStepLink::attempts_per_block)
                return InStepLink::give_up();
        }
        const CardDetection& d = prep.detection;
        if (d.result.ok()) {
            out_.detected = describe_detected(d);
            // The title table holds the header as the reader delivers it.
            CartInfo info;
            if (lookup_cartridge(d.first_block_as_read.data(), &info))
                out_.header_title = info.title.toStdString();
        }
        if (!prep.result.ok())
            return prep.result;
        out_.notes = prep.warnings;
        out_.notes_at_start = out_.notes.size();
        plan_ = prep.plan;
        out_.size = plan_.size;
        return success();
    }

    Result first_reading()
    {
        ImageHasher hasher;
        bool write_failed = false;
        const BlockSink keep = [&](std::int32_t offset, const unsigned char* data) {
            const std::size_t length = block_length(offset);
            if (!part_.write_at(offset, data, length)) {
                write_failed = true;
                return false;
            }
            hasher.add(data, length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, keep, cannot_write(),
                                                phase_progress(DumpPhase::reading), cancel_);
        if (write_failed)
            return cannot_write();
        if (!pass.result.ok())
            return pass.result;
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
        unsigned char first[image_block_size];
        const BlockSink compare = [&](std::int32_t offset, const unsigned char* data) {
            const std::size_t length = block_length(offset);
            if (!part_.read_at(offset, first, length)) {
                stop = failed(Outcome::file_read_error,
                              {QT_TRANSLATE_NOOP("Zorvi", "Cannot read back %1: check the disk."), {text(part_.path())}});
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
                Result result = fetch_image_block(link_, plan_, offset, another.data(), static_cast<int>(length));
                if (!result.ok()) {
                    stop = std::move(result);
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
                                                 {text(hex_offset(offset))}});
                return false;
            }
            const std::vector<unsigned char>& bytes = readings[*agreed];
            if (*agreed != 0 && !part_.write_at(offset, bytes.data(), length)) {
                stop = cannot_write();
                return false;
            }
            hasher.add(bytes.data(), length);
            return true;
        };
        const PassResult pass = read_image_pass(link_, plan_, compare, failed(Outcome::failure),
                                                phase_progress(DumpPhase::verifying), cancel_);
        if (!stop.ok())
            return stop;
        if (!pass.result.ok())
            return pass.result;
        out_.hashes = hasher.finish();
        return success();
    }

    // Names the file, renames the part onto it and writes the report.
    Result finish_files()
    {
        const std::string final_path =
            request_.into_folder.empty()
                ? request_.file
                : (std::filesystem::path(request_.into_folder) / dump_file_name(out_)).string();
        std::string error;
        switch (part_.commit(final_path, request_.replace_existing, &error)) {
        case PartFile::Commit::done: break;
        case PartFile::Commit::exists:
            return failed(Outcome::file_open_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "%1 already exists; it was left as it is."), {text(final_path)}});
        case PartFile::Commit::failed:
            return failed(Outcome::file_write_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "The dump could not be put in place: %1"), {text(error)}});
        }
        out_.file = final_path;
        out_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (request_.write_report)
            write_report();
        return success();
    }

    void write_report()
    {
        const std::string path = report_path_for(out_.file);
        const std::string contents = format_dump_report(out_, request_, std::time(nullptr));
        PartFile report;
        std::string error;
        if (!report.create_for(path, &error) ||
            !report.write_at(0, reinterpret_cast<const unsigned char*>(contents.data()), contents.size())) {
            report.discard();
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The report was not written: %1"), {text(error)}});
            return;
        }
        if (report.commit(path, request_.replace_existing, &error) != PartFile::Commit::done) {
            report.discard();
            out_.notes.push_back({QT_TRANSLATE_NOOP("Zorvi", "The report was not written: %1"), {text(error)}});
            return;
        }
        out_.report_file = path;
    }

    std::size_t block_length(std::int32_t offset) const
    {
        return static_cast<std::size_t>(std::min<std::int32_t>(image_block_size, plan_.size - offset));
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
    PartFile part_;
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
    return detected;
}

bool DumpOutcome::complete() const
{
    return result.ok();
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
