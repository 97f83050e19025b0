// The programs end to end: zorvi-dump talks through the kernel tty backend to zorvi-reader-sim,
// which serves the reader model on a pseudo-terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "sim/demo_cards.h"
#include "support/child_process.h"

namespace fs = std::filesystem;
using zorvi::testing::BackgroundProgram;
using zorvi::testing::build_program;
using zorvi::testing::ProgramResult;
using zorvi::testing::run_program;

namespace {

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() /
                  ("zorvi-e2e-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    static std::vector<unsigned char> random_rom(std::size_t size, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::vector<unsigned char> rom(size);
        for (auto& byte : rom)
            byte = static_cast<unsigned char>(generator());
        return rom;
    }

    static void write_file(const std::string& file, const std::vector<unsigned char>& bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<unsigned char> read_file(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Starts the reader model on a pseudo-terminal and returns the device address of its port.
    std::string start_reader(std::vector<std::string> args)
    {
        args.insert(args.begin(), build_program("zorvi-reader-sim"));
        reader_ = std::make_unique<BackgroundProgram>(args);
        const std::string pty = reader_->first_line();
        EXPECT_FALSE(pty.empty()) << "the reader model printed no port";
        return "tty:" + pty;
    }

    ProgramResult dump(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {build_program("zorvi-dump")};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv);
    }

    fs::path folder_;
    std::unique_ptr<BackgroundProgram> reader_;
};

TEST_F(EndToEnd, InfoNamesTheDemoCard)
{
    const std::string device = start_reader({"--firmware", "0123"});
    const ProgramResult r = dump({"--device", device, "info"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("--Device information--\nDevice firmware version: 01.23\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--Cartridge information--\nTitle name: \n1943 Kai\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Year: 1991\nCompany: Naxat\nSize: 524288\n"), std::string::npos) << r.out;
}

TEST_F(EndToEnd, DumpsGiveTheCardsRoms)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> rom;
        std::vector<std::string> size_option;
    };
    const Case cases[] = {
        {"384 KB card", random_rom(393216, 384), {"--size", "384K"}},
        {"plain 256 KB card", random_rom(262144, 256), {"--size", "256 KB"}},
        {"bank-switched 2560 KB card under auto", zorvi::make_bank_switched_card().rom(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string image = path("card.bin");
        write_file(image, c.rom);
        const std::string device = start_reader({image});
        const std::string out_file = path("dump.pce");
        std::vector<std::string> args = {"--device", device, "read"};
        args.insert(args.end(), c.size_option.begin(), c.size_option.end());
        args.push_back(out_file);

        const ProgramResult r = dump(args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(">Success!"), std::string::npos) << r.out;
        EXPECT_TRUE(read_file(out_file) == c.rom) << "the dump differs from the card";
        fs::remove(out_file);
        reader_.reset();
    }
}

TEST_F(EndToEnd, AShortBlockFailsTheDumpAndKeepsTheBlocksBefore)
{
    // Block reads are counted from the detection read: read 3 is the file's third block.
    const std::string device = start_reader({"--card", "256K", "--short-block", "3"});
    const std::string out_file = path("short.pce");
    const ProgramResult r = dump({"--device", device, "read", "--size", "256K", out_file});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find(">Timeout!"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(">Success!"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(incomplete dump)"), std::string::npos) << r.out;
    EXPECT_EQ(fs::file_size(out_file), 2048u);
}

TEST_F(EndToEnd, AnExistingFileSurvivesWithoutForce)
{
    const std::string device = start_reader({"--card", "32K"});
    const std::string out_file = path("keep.pce");
    write_file(out_file, {'m', 'i', 'n', 'e'});

    const ProgramResult refused = dump({"--device", device, "read", "--size", "32K", out_file});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(read_file(out_file), (std::vector<unsigned char>{'m', 'i', 'n', 'e'}));

    const ProgramResult into_folder = dump({"--device", device, "read", "--force", folder_.string()});
    EXPECT_EQ(into_folder.exit_code, 1);
    EXPECT_NE(into_folder.err.find("is a folder"), std::string::npos) << into_folder.err;

    const ProgramResult forced = dump({"--device", device, "read", "--size", "32K", "--force", out_file});
    EXPECT_EQ(forced.exit_code, 0) << forced.err;
    EXPECT_EQ(fs::file_size(out_file), 32768u);
}

TEST_F(EndToEnd, AMissingPortFailsAtOnceWithAReason)
{
    const std::string out_file = path("none.pce");
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult info = dump({"--device", "tty:" + path("no-such-port"), "info"});
    const ProgramResult read = dump({"--device", "tty:" + path("no-such-port"), "read", out_file});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

    for (const ProgramResult* r : {&info, &read}) {
        EXPECT_EQ(r->exit_code, 1);
        EXPECT_NE(r->out.find(">Error opening device."), std::string::npos) << r->out;
        EXPECT_FALSE(r->err.empty());
    }
    EXPECT_FALSE(fs::exists(out_file)) << "no reader, no file";
}

TEST_F(EndToEnd, IdentifyNamesADumpFile)
{
    const std::string device = start_reader({});
    const std::string out_file = path("demo.pce");
    ASSERT_EQ(dump({"--device", device, "read", "--size", "512K", out_file}).exit_code, 0);

    const ProgramResult r = dump({"identify", out_file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Title name: \n1943 Kai\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(out_file + ": 524288 bytes, CRC-32 "), std::string::npos) << r.out;

    const ProgramResult folder = dump({"identify", folder_.string()});
    EXPECT_EQ(folder.exit_code, 1);
    EXPECT_NE(folder.err.find("cannot read"), std::string::npos) << folder.err;

    write_file(path("unknown.bin"), random_rom(1024, 7));
    const ProgramResult unknown = dump({"identify", path("unknown.bin")});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.out.find("Can not detected cartridge info"), std::string::npos) << unknown.out;
}

TEST_F(EndToEnd, CtrlCOrKillStopsTheDumpAfterTheCurrentBlock)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // With link timing a 512 KB dump takes over five seconds, time enough to interrupt it.
        const std::string device = start_reader({"--card", "512K", "--timing"});
        const std::string out_file = path("stopped.pce");
        BackgroundProgram dumper({build_program("zorvi-dump"), "--device", device, "read", "--size", "512K", out_file});
        ASSERT_EQ(dumper.first_line(), "Reading data from Cartridge to file:");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        dumper.send_signal(signal);

        EXPECT_EQ(dumper.wait_for_exit(), 130);
        EXPECT_NE(dumper.output().find(">Canceled."), std::string::npos) << dumper.output();
        EXPECT_NE(dumper.output().find("(incomplete dump)"), std::string::npos) << dumper.output();
        const auto kept = fs::file_size(out_file);
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, 524288u);
        EXPECT_EQ(kept % 1024, 0u) << "only whole blocks are kept";
        fs::remove(out_file);
        reader_.reset();
    }
}

TEST_F(EndToEnd, UsageErrorsAndVersion)
{
    EXPECT_EQ(dump({}).exit_code, 2);
    EXPECT_EQ(dump({"read", "--size", "64K", "x"}).exit_code, 2);
    const ProgramResult version = dump({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_NE(version.out.find("1.0 Build 151203"), std::string::npos);
    EXPECT_EQ(dump({"--device", "usb:3", "info"}).exit_code, 2);
    // A reader-model option that does not parse makes as bad an address, before any open.
    const ProgramResult bad_option = dump({"--device", "sim:card=demo,bogus", "info"});
    EXPECT_EQ(bad_option.exit_code, 2);
    EXPECT_NE(bad_option.err.find("bogus"), std::string::npos) << bad_option.err;
}

} // namespace
