#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"

namespace zorvi::testing {

// A test that runs the programs themselves: a fresh folder of its own (removed afterwards), the
// reader model on a pseudo-terminal, and zorvi-dump as a child that keeps its data and cache
// folders inside the test's folder.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // The programs' $XDG_DATA_HOME: their DAT folder and backups are under zorvi-dumper/ there.
    std::filesystem::path data_home() const { return folder_ / "xdg"; }

#ifndef _WIN32
    // Starts a new reader model with these arguments (the one before ends first: a new reader is a
    // card powered up afresh); its device address.
    std::string start_reader(std::vector<std::string> args);
#endif
    // Runs zorvi-dump with `args` to its end; `env` ("NAME=value") is added to its environment.
    ProgramResult run_dump(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) const;

    static std::vector<unsigned char> read_file(const std::string& file);
    static void write_file(const std::string& file, const std::vector<unsigned char>& bytes);
    // Random bytes with a HuCard's reset vector: its high byte in 0xE0-0xFF, and not one of the
    // four values that read the same in both bit orders.
    static std::vector<unsigned char> random_rom(std::size_t size, unsigned seed);

    std::filesystem::path folder_;
#ifndef _WIN32
    std::unique_ptr<BackgroundProgram> reader_;
#endif
};

} // namespace zorvi::testing
