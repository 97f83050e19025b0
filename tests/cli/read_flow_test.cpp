// zorvi-dump read and info in process, against the reader model by address: card after card,
// and the words every failure ends with.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <streambuf>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "cli/cli_arguments.h"
#include "cli/commands.h"
#include "device/clock.h"
#include "sim/sim_device.h"
#include "dump/dump_session.h"
#include "words/failure_words.h"
#include "support/every_backend.h"
#include "support/sim_reader.h"

namespace zorvi::cli {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int exit_code = -1;
    std::string out;
    std::string err;
};

Ran run(const std::vector<std::string>& command_line, std::istream& in)
{
    const ParseResult parsed = parse_arguments(command_line);
    EXPECT_TRUE(parsed.arguments) << parsed.error();
    if (!parsed.arguments)
        return {};
    std::ostringstream out, err;
    Ran r;
    switch (parsed.arguments->command) {
    case Command::read: r.exit_code = run_read(*parsed.arguments, in, out, err); break;
    case Command::info: r.exit_code = run_info(*parsed.arguments, out, err); break;
    case Command::bram: r.exit_code = run_bram(*parsed.arguments, out, err); break;
    default: ADD_FAILURE() << "not a command of this test"; break;
    }
    r.out = out.str();
    r.err = err.str();
    return r;
}

Ran run(const std::vector<std::string>& command_line)
{
    std::istringstream nothing;
    return run(command_line, nothing);
}

// The person at the reader: each time the program waits for a line, does what comes next (swaps
// the card, say) and types the answer. No more answers: the input ends.
class PersonAtTheReader : public std::streambuf {
public:
    explicit PersonAtTheReader(std::vector<std::function<std::string()>> turns) : turns_(std::move(turns)) {}
    int prompts_answered() const { return static_cast<int>(next_); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (next_ >= turns_.size())
            return traits_type::eof();
        line_ = turns_[next_++]();
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::function<std::string()>> turns_;
    std::size_t next_ = 0;
    std::string line_;
};

TEST(ReadEach, DumpsCardAfterCardAndEndsWithOneLinePerCard)
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    // An address of this test's own, so the model behind it is this test's.
    const std::string options = "card=256K,firmware=0714";
    const HuCard second = test::card_of_size(0x20000);
    const HuCard third = test::card_of_size(0x8000);
    const auto insert = [&](const HuCard& card) {
        return [&options, card]() -> std::string {
            const auto model = testing::sim_shelf().find(options, system_clock());
            EXPECT_TRUE(model) << "the reader was opened for the first card";
            if (model)
                model->change_card(card);
            return "\n";
        };
    };
    const auto say = [](const char* answer) { return [answer] { return std::string(answer); }; };
    // The third card comes back twice: left unread on Enter (the default), read again on "y".
    PersonAtTheReader person(
        {insert(second), insert(third), insert(third), say("\n"), say("\n"), say("y\n"), say("q\n")});
    std::istream in(&person);

    const Ran r = run({"--device", "sim:" + options, "read", "--no-verify", "--into", dir, "--each"}, in);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(person.prompts_answered(), 7);
    std::size_t prompts = 0;
    for (std::size_t at = 0;
         (at = r.err.find("Insert the next card and press Enter, or q to stop\n", at)) != std::string::npos; ++at)
        ++prompts;
    EXPECT_EQ(prompts, 5u);
    std::size_t asked = 0;
    for (std::size_t at = 0;
         (at = r.err.find("This is the same card as the last one. Read it again? [y/N] ", at)) != std::string::npos;
         ++at)
        ++asked;
    EXPECT_EQ(asked, 2u) << r.err;

    // Three cards, three files holding exactly their images; the third card back is left unread,
    // then read again on the user's word and found already there.
    std::vector<std::vector<std::uint8_t>> images;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".pce")
            images.push_back(test::read_file(entry.path().string()));
    ASSERT_EQ(images.size(), 3u) << r.out;
    std::vector<std::size_t> sizes;
    for (const auto& image : images)
        sizes.push_back(image.size());
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0x8000, 0x20000, 0x40000}));
    for (const auto& image : images) {
        if (image.size() == 0x20000) {
            EXPECT_TRUE(image == second.rom());
        } else if (image.size() == 0x8000) {
            EXPECT_TRUE(image == third.rom());
        }
    }
    EXPECT_NE(r.out.find("Already there, identical: "), std::string::npos) << r.out;
    for (const char* line :
         {"Card 1: ", "Card 2: ", "Card 3: ", "Card 4: the same card as the one before, not read again\n", "Card 5: "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
    EXPECT_NE(r.out.find(": unknown (already there), " + dir + "/"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Card 6: "), std::string::npos);
}

TEST(ReadEach, WantsAFolder)
{
    const ParseResult parsed = parse_arguments({"read", "--each", "x.pce"});
    EXPECT_FALSE(parsed.arguments);
    EXPECT_NE(parsed.error().find("--into"), std::string::npos) << parsed.error();
}

// What each file trouble gets as its next step, by the system's error number: no two alike, none
// the general one.
TEST(FailureWords, FileTroubleGetsAdviceThatFitsIt)
{
    struct Case {
        int error_number;
        FailureKind kind;
        const char* advice; // part of the next step
    };
    const Case cases[] = {
        {ENOSPC, FailureKind::disk_full, "Free some space"},
#ifdef EDQUOT
        {EDQUOT, FailureKind::disk_full, "Free some space"},
#endif
        {EACCES, FailureKind::no_access, "write access"},      {EPERM, FailureKind::no_access, "write access"},
        {ENOENT, FailureKind::no_folder, "create the folder"}, {ENOTDIR, FailureKind::no_folder, "create the folder"},
        {EROFS, FailureKind::read_only, "read-only"},          {EIO, FailureKind::disk, "Check the disk"},
        {EINVAL, FailureKind::bad_name, "another name"},       {ENAMETOOLONG, FailureKind::bad_name, "another name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error_number);
        EXPECT_EQ(failure_kind_of_file_error(c.error_number), c.kind);
        const std::string step = next_step(c.kind).toStdString();
        EXPECT_NE(step.find(c.advice), std::string::npos) << step;
        if (c.kind != FailureKind::disk_full) {
            EXPECT_EQ(step.find("space"), std::string::npos) << "no advice of another fault: " << step;
        }
    }
}

// A full disk with the failed dump's own part on it: the next step names the part and its size,
// and says deleting it frees that space; other troubles and a dump without a part say no such thing.
TEST(FailureWords, AFullDiskNamesThePartThatTakesItsSpace)
{
    QTemporaryDir folder;
    const std::string part = folder.filePath(QStringLiteral("game.pce.part")).toStdString();
    std::ofstream(part) << std::string(1234, 'x');
    DumpOutcome full;
    full.result = failed(Outcome::file_write_error);
    full.file_error = ENOSPC;
    full.part_file = part;
    const std::string step = next_step_after(full).toStdString();
    for (const std::string& said : {part, std::string("1234 bytes"), std::string("deleting it frees that space")})
        EXPECT_NE(step.find(said), std::string::npos) << step;

    DumpOutcome no_access = full;
    no_access.file_error = EACCES;
    EXPECT_EQ(next_step_after(no_access).toStdString().find(part), std::string::npos);
    DumpOutcome no_part = full;
    no_part.part_file.clear();
    EXPECT_EQ(next_step_after(no_part), next_step(FailureKind::disk_full));
}

// A folder to dump into that is not there is made, and said to be; a file there is refused.
TEST(ReadInto, MakesAMissingFolderAndSaysSo)
{
    QTemporaryDir folder;
    const std::string shelf = folder.filePath(QStringLiteral("shelf/pce")).toStdString();
    const Ran r = run({"--device", "sim:card=32K", "read", "--no-verify", "--into", shelf});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("made the folder " + shelf + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Reading 32768 bytes from the card into the folder " + shelf +
                         ": the file is named after the card once it is read."),
              std::string::npos)
        << "the folder, no scratch name, no name cut short\n"
        << r.err;
    EXPECT_EQ(r.err.find(shelf + "/("), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(shelf + "/"), std::string::npos) << "the file's name, once known\n" << r.out;
    for (const auto& entry : fs::directory_iterator(shelf))
        EXPECT_TRUE(entry.path().extension() == ".pce" || entry.path().extension() == ".txt")
            << "the dump and its report only: " << entry.path();

    // A dump that stops half-way leaves what it read under a name to find it by, never a
    // scratch name.
    const std::string stopped = folder.filePath(QStringLiteral("stopped")).toStdString();
    const Ran half = run({"--device", "sim:card=256K,unplug-after=120", "read", "--no-verify", "--into", stopped});
    EXPECT_EQ(half.exit_code, 1) << half.err;
    const std::string kept = stopped + "/dump.pce.part";
    EXPECT_NE(half.err.find("what was read is in " + kept), std::string::npos) << half.err;
    std::error_code ignored;
    EXPECT_GT(fs::file_size(kept, ignored), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(stopped), fs::directory_iterator()), 1) << "no scratch file";

    const std::string file = folder.filePath(QStringLiteral("a-file")).toStdString();
    std::ofstream(file) << "x";
    const Ran refused = run({"--device", "sim:card=32K", "read", "--into", file});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find(file + " is a file, not a folder"), std::string::npos) << refused.err;
}

// The advice points at the report's checksums only where a report was written: left out, or in
// the way of a folder of that name, the words say there is none.
TEST(ReadAdvice, PointsAtTheReportOnlyWhenThereIsOne)
{
    QTemporaryDir folder;
    const std::string blocked = folder.filePath(QStringLiteral("blocked.pce")).toStdString();
    fs::create_directory(folder.filePath(QStringLiteral("blocked.txt")).toStdString());
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string file;
        bool report;
    };
    const Case cases[] = {
        {"written", {}, folder.filePath(QStringLiteral("written.pce")).toStdString(), true},
        {"left out", {"--no-report"}, folder.filePath(QStringLiteral("left-out.pce")).toStdString(), false},
        {"could not be written", {"--force"}, blocked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--device", "sim:card=32K", "read", "--no-verify"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.file);
        const Ran r = run(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out.find("the report has the checksums") != std::string::npos, c.report) << r.out;
        EXPECT_EQ(r.out.find("No report was written") != std::string::npos, !c.report) << r.out;
        EXPECT_EQ(r.out.find("Report: ") != std::string::npos, c.report) << r.out;
    }
}

// info names a Tennokoe Bank as the window does, with its saves, in text and JSON; another card
// is none.
TEST(Info, NamesATennokoeBank)
{
    const Ran text = run({"--device", "sim:card=tennokoe", "info"});
    EXPECT_EQ(text.exit_code, 0) << text.err;
    EXPECT_NE(text.out.find("This card is a Tennokoe Bank: its backup RAM holds 6 save(s) in four banks."),
              std::string::npos)
        << text.out;
    const Ran json = run({"--device", "sim:card=tennokoe", "info", "--json"});
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
    EXPECT_TRUE(object.value("tennokoe").toBool()) << json.out;
    EXPECT_EQ(object.value("saves").toInt(), 6) << json.out;

    const Ran other = run({"--device", "sim:card=256K", "info", "--json"});
    const QJsonObject none = QJsonDocument::fromJson(QByteArray::fromStdString(other.out)).object();
    EXPECT_FALSE(none.value("tennokoe").toBool(true)) << other.out;
    EXPECT_FALSE(none.contains("saves")) << other.out;
}

// A read refused before the reader is touched still prints its one JSON document, with the
// same words as stderr and the same exit code as without --json.
TEST(ReadRefusals, PrintOneJsonDocumentToo)
{
    QTemporaryDir folder;
    const std::string existing = folder.filePath(QStringLiteral("taken.pce")).toStdString();
    std::ofstream(existing) << "a dump of its own";
    const std::string fresh = folder.filePath(QStringLiteral("fresh.pce")).toStdString();
    std::ofstream(fresh.substr(0, fresh.size() - 4) + ".txt") << "a report of its own";
    const std::string a_file = folder.filePath(QStringLiteral("a-file")).toStdString();
    std::ofstream(a_file) << "x";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* reason; // part of the reason
    };
    const Case cases[] = {
        {"the file exists", {"read", existing}, "already exists"},
        {"the report exists", {"read", fresh}, "--no-report"},
        {"the folder can't be made", {"read", "--into", a_file + "/sub"}, "cannot create the folder"},
        {"the folder is a file", {"read", "--into", a_file}, "is a file, not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--device", "sim:"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Ran words = run(args);
        args.push_back("--json");
        const Ran json = run(args);
        EXPECT_EQ(words.exit_code, 1);
        EXPECT_EQ(json.exit_code, words.exit_code);
        EXPECT_EQ(json.err, words.err) << "the words stay on stderr";
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "one JSON document on stdout:\n" << json.out;
        const QJsonObject object = document.object();
        EXPECT_EQ(object.value("result").toString(), "failed");
        const std::string reason = object.value("error").toString().toStdString();
        EXPECT_NE(reason.find(c.reason), std::string::npos) << json.out;
        EXPECT_NE(words.err.find(reason), std::string::npos) << "the same words as stderr\n" << words.err;
    }
}

// Every way a read or info fails says why and what to do, in the user's words, the same on
// stderr and in the JSON, and never on stdout.
TEST(FailureWords, EveryFailureSaysWhyAndWhatToDo)
{
    QTemporaryDir folder;
    const std::string existing = folder.filePath(QStringLiteral("taken.pce")).toStdString();
    std::ofstream(existing) << "a dump of its own";
    const std::string target = folder.filePath(QStringLiteral("new.pce")).toStdString();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exit_code;
        const char* result; // JSON "result"
        const char* reason; // part of the reason
        const char* next;   // part of the next step ("" for none)
    };
    const Case cases[] = {
        {"no reader",
#ifdef _WIN32
         {"--device", "com:COM250", "info"},
#else
         {"--device", "tty:/nonexistent/ttyUSB9", "info"},
#endif
         1,
         "failed",
         "No such port",
         "Plug the reader in"},
        {"silent reader",
         {"--device", "sim:silent", "info"},
         1,
         "failed",
         "no reader answered on it",
         "unplug the reader"},
        {"no card", {"--device", "sim:slot=empty", "info"}, 1, "no_card", "No card", "Insert a card"},
        {"no card, floating bus",
         {"--device", "sim:slot=floating", "info"},
         1,
         "no_card",
         "No card answers",
         "Insert a card"},
        {"a card whose first 8 KB bank is dead, no empty slot",
         {"--device", "sim:dead-bank=0", "info"},
         1,
         "unstable_card",
         "its first bank does not answer",
         "Clean the card's contacts"},
        {"loose card",
         {"--device", "sim:slot=loose", "info"},
         1,
         "unstable_card",
         "clean the contacts",
         "Clean the card's contacts"},
        {"unplugged during the dump",
         {"--device", "sim:unplug-after=200", "read", target},
         1,
         "failed",
         "unplugged",
         "Plug the reader in again"},
        {"a folder that is not there",
         {"--device", "sim:card=32K", "read", folder.filePath("gone/x.pce").toStdString()},
         1,
         "failed",
         "could not be created",
         "Check the folder's name, or create the folder"},
        {"backup RAM, silent reader", {"--device", "sim:silent", "bram", "list"}, 1, "failed", "", ""},
        {"no card to dump",
         {"--device", "sim:slot=empty,firmware=0111", "read", target},
         1,
         "failed",
         "No card",
         "Insert a card"},
        {"a hand choice the card contradicts",
         {"--device", "sim:card=256K", "read", "--size", "1024K", target},
         1,
         "failed",
         "the card reads as a 256 KB PC Engine card, not 1024 KB as asked",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran words = run(c.args);
        EXPECT_EQ(words.exit_code, c.exit_code) << words.err;
        EXPECT_NE(words.err.find(c.reason), std::string::npos) << words.err;
        EXPECT_NE(words.err.find(c.next), std::string::npos) << words.err;
        EXPECT_EQ(words.out.find('>'), std::string::npos) << "the failed result goes to stderr:\n" << words.out;
        for (const char* internal : {"in step", "slip", "checkpoint"})
            EXPECT_EQ(words.err.find(internal), std::string::npos) << words.err;
        EXPECT_FALSE(fs::exists(target)) << "no file after a failure";

        // A reader of its own (an unplugged model stays unplugged), the same case.
        std::vector<std::string> with_json = c.args;
        if (with_json[1].rfind("sim:", 0) == 0)
            with_json[1] = "sim:firmware=0321," + with_json[1].substr(4);
        with_json.push_back("--json");
        const Ran json = run(with_json);
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
        EXPECT_EQ(object.value("result").toString().toStdString(), c.result) << json.out;
        EXPECT_NE(object.value("reason").toString().toStdString().find(c.reason), std::string::npos) << json.out;
        EXPECT_NE(object.value("next_step").toString().toStdString().find(c.next), std::string::npos) << json.out;
    }

    // A file in the way is named, and left as it is.
    const Ran taken = run({"--device", "sim:", "read", existing});
    EXPECT_EQ(taken.exit_code, 1);
    EXPECT_NE(taken.err.find(existing + " already exists; it was left as it is. Use --force"), std::string::npos)
        << taken.err;
    std::ifstream kept(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "a dump of its own");
}

} // namespace
} // namespace zorvi::cli
