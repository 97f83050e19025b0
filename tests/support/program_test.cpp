#include "support/program_test.h"
#include "support/sim_reader.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

namespace zorvi::testing {

namespace fs = std::filesystem;

void ProgramTest::SetUp()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("zorvi-" + std::string(test->test_suite_name()) + "-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
}

void ProgramTest::TearDown()
{
#ifndef _WIN32
    reader_.reset();
#endif
    fs::remove_all(folder_);
}

#ifndef _WIN32
std::string ProgramTest::start_reader(std::vector<std::string> args)
{
    reader_.reset();
    args.insert(args.begin(), build_program("zorvi-reader-sim"));
    reader_ = std::make_unique<BackgroundProgram>(args);
    const std::string pty = reader_->first_line();
    EXPECT_FALSE(pty.empty()) << "the reader model printed no port";
    return "tty:" + pty;
}
#endif

ProgramResult ProgramTest::run_dump(const std::vector<std::string>& args, const std::vector<std::string>& env) const
{
    std::vector<std::string> argv = {build_program("zorvi-dump")};
    argv.insert(argv.end(), args.begin(), args.end());
    // The user's own DAT folder and caches stay out of the tests.
    std::vector<std::string> environment = {"XDG_DATA_HOME=" + data_home().string(),
                                            "XDG_CACHE_HOME=" + (folder_ / "xdg-cache").string()};
    environment.insert(environment.end(), env.begin(), env.end());
    return run_program(argv, environment);
}

std::vector<unsigned char> ProgramTest::read_file(const std::string& file)
{
    return test::read_file(file);
}

void ProgramTest::write_file(const std::string& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ProgramTest::random_rom(std::size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<unsigned char> rom(size);
    for (auto& byte : rom)
        byte = static_cast<unsigned char>(generator());
    if (size > 0x1FFF)
        rom[0x1FFF] = static_cast<unsigned char>(0xE0 | (rom[0x1FFF] & 0x1E));
    return rom;
}

} // namespace zorvi::testing
