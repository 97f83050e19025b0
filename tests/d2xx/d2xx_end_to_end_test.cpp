// zorvi-dump end to end through FTDI's D2XX library: the program from bin/ runs as a child with the
// stand-in ftd2xx.dll's folder first in its PATH and the bridges of ZORVI_D2XX_STAND_IN behind it.
// The emulated chips run on the machine's clock at the reader's speed (about 11 ms per KB).
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <iostream>

#include "catalog/image_hashes.h"
#include "sim/demo_cards.h"
#include "support/child_process.h"
#include "support/program_test.h"

namespace fs = std::filesystem;
using zorvi::testing::ProgramResult;

namespace {

// The folder of this test program, where the stand-in DLL lies too.
std::string stand_in_folder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(std::wstring(path, length)).parent_path().string();
}

class D2xxEndToEnd : public zorvi::testing::ProgramTest {
protected:
    // zorvi-dump with these bridges behind its ftd2xx.dll; `with_library` false leaves the
    // stand-in out, as on a machine without FTDI's driver.
    ProgramResult dump(const std::string& bridges, const std::vector<std::string>& args, bool with_library = true)
    {
        std::vector<std::string> env = {"ZORVI_D2XX_STAND_IN=" + bridges};
        if (with_library) {
            const char* path = std::getenv("PATH");
            env.push_back("PATH=" + stand_in_folder() + ";" + (path ? path : ""));
        }
        return run_dump(args, env);
    }
};

// Each card's image, byte for byte: the reader model's own card, its SHA-1 beside the dump's.
TEST_F(D2xxEndToEnd, ReadDumpsEachCardAsTheModelsImage)
{
    struct Case {
        const char* card; // sim: card option
        const char* chip;
        std::vector<unsigned char> rom;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"256K", "ft232r", zorvi::make_synthetic_card(0x40000)->rom(), {}},
        {"384K", "ft232h", zorvi::make_synthetic_card(0x60000)->rom(), {"--no-verify"}},
        {"bank", "ft232r", zorvi::make_bank_switched_card().rom(), {"--no-verify"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        const std::string out_file = path("dump.pce");
        std::vector<std::string> args = {"--device", "ftdi:", "read"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(out_file);
        const ProgramResult r = dump(std::string("chip=") + c.chip + " serial=ZR01 sim=card=" + c.card, args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(">Success!"), std::string::npos) << r.out;
        const std::vector<unsigned char> dumped = read_file(out_file);
        const std::string expected = zorvi::hash_image(c.rom.data(), c.rom.size()).sha1;
        const std::string got = zorvi::hash_image(dumped.data(), dumped.size()).sha1;
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(dumped == c.rom) << "the dump differs from the card's image";
        std::cout << "[ d2xx ] " << c.card << " card (" << c.rom.size() << " bytes) on " << c.chip
                  << ": model's image SHA-1 " << expected << ", dump's SHA-1 " << got << "\n";
        fs::remove(out_file);
        fs::remove(path("dump.txt"));
    }
}

// A reader that leaves mid-dump fails the dump as an unplugged reader, and the file it was going
// to be is not there.
TEST_F(D2xxEndToEnd, AReaderUnpluggedMidDumpIsAFailureNotAnImage)
{
    const std::string out_file = path("gone.pce");
    const ProgramResult r =
        dump("chip=ft232r serial=ZR01 sim=card=256K,unplug-after=100", {"--device", "ftdi:", "read", out_file});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_EQ(r.out.find(">Success!"), std::string::npos) << r.out;
    EXPECT_NE((r.out + r.err).find("unplugged"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(out_file));
}

// The listing shows the bridges D2XX lists, with the addresses that reach them.
TEST_F(D2xxEndToEnd, ListShowsTheBridgesThroughD2xx)
{
    const ProgramResult r = dump("chip=ft232r serial=ZR01 sim=card=32K; chip=ft232h serial=ZR02 fault=busy", {"list"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    for (const char* text : {"FTDI bridges (D2XX):", "ftdi:0  or  ftdi:serial=ZR01", "0403:6001", "FT232R USB UART",
                             "ftdi:1", "0403:6014", "may open: no, The FTDI device is busy"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
}

// Without ftd2xx.dll the address says what to do: install FTDI's driver or use the COM port.
TEST_F(D2xxEndToEnd, WithoutTheLibraryTheWordsNameTheComPort)
{
    const ProgramResult r = dump("chip=ft232r serial=ZR01 sim=card=256K", {"--device", "ftdi:", "info"}, false);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("or use its COM port instead (com:COMn"), std::string::npos) << r.err;
}

} // namespace
