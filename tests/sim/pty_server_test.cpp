// The reader model served on a real kernel pseudo-terminal: a plain termios client, the tty
// backend of the device port, and the zorvi-reader-sim program.

#include <gtest/gtest.h>

#include "support/device_query.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "device/commands.h"
#include "device/usb_port_win.h"
#include "sim/pty_server.h"
#include "sim_test_helpers.h"

namespace zorvi {
namespace {

using namespace sim_test;
using namespace std::chrono_literals;

// Reads `count` bytes from `fd`, giving up after `limit`.
std::vector<std::uint8_t> read_exactly(int fd, std::size_t count, std::chrono::milliseconds limit = 5000ms)
{
    std::vector<std::uint8_t> out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The remaining time is recomputed on each pass, so several partial reads share one
        // deadline instead of each getting the full limit.
        if (left <= 0ms)
            break;
        pollfd p{fd, POLLIN, 0};
        // A timeout (zero) or an error ends the loop early; the caller sees a short vector, not an
        // exception.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        std::uint8_t buffer[4096];
        // At most the still-missing count is read, so bytes belonging to a later answer stay in
        // the terminal for the next call.
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - out.size()));
        // Zero means the far end has closed, as after an unplug; negative means an error. Both end
        // the read.
        if (n <= 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// Opens without taking the terminal as controlling tty and switches it to raw mode, so no byte is
// translated or held back for line editing. A failed open returns its negative descriptor
// unchanged.
int open_raw_client(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fd;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes)
{
    // A single write call is made; a partial write counts as failure.
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// A server on its own thread for the length of a test.
class ServedModel {
public:
    explicit ServedModel(std::shared_ptr<ReaderModel> model)
    {
        auto created = PtyServer::create(std::move(model));
        EXPECT_TRUE(created) << message_english(created.result.reason).toStdString();
        if (!created)
            return;
        server_ = std::move(*created);
        // The thread captures `this`. ended_ is atomic because wait_for_end polls it from the test
        // thread. served_ and error_ are read only after finish() has joined the thread.
        thread_ = std::thread([this] {
            const Result served = server_->run();
            served_ = served.ok();
            error_ = message_english(served.reason).toStdString();
            ended_ = true;
        });
    }
    ~ServedModel() { finish(); }
    // Stops the server (when it has not ended by itself) and reports how run() ended.
    bool finish()
    {
        // joinable() is true only between starting and joining the thread, so a second finish(),
        // as from the destructor, neither stops nor joins again.
        if (thread_.joinable()) {
            // stop() is called even when run() has already returned by itself, as after an unplug.
            server_->stop();
            thread_.join();
        }
        return served_;
    }
    // Waits for run() to end by itself.
    bool wait_for_end(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Polls every 5 ms and returns false on timeout, with the thread still running.
        while (!ended_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return ended_;
    }
    PtyServer& server() { return *server_; }
    const std::string& error() const { return error_; }

private:
    std::unique_ptr<PtyServer> server_;
    std::thread thread_;
    std::atomic_bool ended_{false};
    bool served_ = false;
    std::string error_;
};

TEST(PtyServer, RawTerminalClientsGetAnswersSessionAfterSession)
{
    // The real system clock lets the server run in real time against a real client.
    auto model = model_with(make_demo_card(), {}, system_clock());
    ServedModel served(model);
    const std::string path = served.server().path();

    // The client closes and reopens the same path, so the server must go on serving after a
    // hangup.
    for (int session = 0; session < 2; ++session) {
        const int fd = open_raw_client(path);
        ASSERT_GE(fd, 0) << path;
        ASSERT_TRUE(write_all(fd, info_query()));
        // A 72-byte reply frame: marker 0x55 at byte 0, then the firmware bytes at 3 and 4 from
        // the default configuration.
        const auto reply = read_exactly(fd, 72);
        ASSERT_EQ(reply.size(), 72u) << "session " << session;
        EXPECT_EQ(reply[0], 0x55);
        EXPECT_EQ(reply[3], 0x01);
        EXPECT_EQ(reply[4], 0x23);

        ASSERT_TRUE(write_all(fd, block_read(0x100, 2048)));
        auto data = read_exactly(fd, 2048);
        ASSERT_EQ(data.size(), 2048u);
        // Each card byte comes back bit-reversed, so reversing restores image bytes for the
        // comparison at 0x100.
        reverse_bits(data.data(), 2048);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), model->card().rom().begin() + 0x100));
        ::close(fd);
    }
    EXPECT_TRUE(served.finish()) << served.error();
}

TEST(PtyServer, UnplugClosesTheTerminalAndEndsTheServer)
{
    ReaderConfig config;
    config.faults.unplug_after_blocks = 1;
    auto model = model_with(make_demo_card(), config, system_clock());
    auto served = std::make_unique<ServedModel>(model);
    const int fd = open_raw_client(served->server().path());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(write_all(fd, block_read(0, 512)));
    EXPECT_EQ(read_exactly(fd, 512).size(), 512u);
    // This second block read is the one the unplug fault refuses; its answer is never read, and
    // run() ends by itself.
    ASSERT_TRUE(write_all(fd, block_read(512, 512)));
    ASSERT_TRUE(served->wait_for_end(5000ms));
    EXPECT_TRUE(served->finish()) << served->error();
    // server() stays usable after finish(), because server_ is kept after the thread ends.
    EXPECT_TRUE(served->server().ended_by_unplug());
    std::uint8_t byte;
    // Once the terminal is gone, read returns zero (end of file) or -1 (error) instead of
    // blocking.
    EXPECT_LE(::read(fd, &byte, 1), 0) << "the terminal is gone";
    ::close(fd);
}

// The device port's kernel-tty backend against the model, as a user would run it.
TEST(PtyServer, TtyBackendTalksToTheModel)
{
    ReaderConfig config;
    // Each firmware byte splits into two nibbles: 0x04 gives 0 and 4, 0x56 gives 5 and 6, making
    // the version 0,4,5,6.
    config.firmware = {0x04, 0x56};
    auto model = model_with(make_demo_card(), config, system_clock());
    ServedModel served(model);
    // The "tty:" prefix selects the port's kernel-tty backend, with the pseudo-terminal path after
    // it.
    USBPortWin port("tty:" + served.server().path());

    DeviceInfo info;
    ASSERT_TRUE(test::open_and_read_device_info(port, &info).ok());
    EXPECT_EQ(std::vector<int>(info.version, info.version + 4), (std::vector<int>{0, 4, 5, 6}));

    ASSERT_TRUE(port.open_port().ok());
    std::vector<std::uint8_t> header(512);
    // The block is compared with the ROM without reversing, so the port's read path returns card
    // bytes already in image order.
    EXPECT_EQ(read_cart_block(&port, 0, header.data(), 512), 512);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), model->card().rom().begin()));
    port.close_port();
}

TEST(PtyServer, LinkTimingHoldsBytesBackOnTheTerminal)
{
    ReaderConfig config;
    config.link_timing = true;
    auto model = model_with(make_demo_card(), config, system_clock());
    ServedModel served(model);
    USBPortWin port("tty:" + served.server().path());
    ASSERT_TRUE(port.open_port().ok());
    std::vector<std::uint8_t> block(1024);
    // Timing starts before the request. At 10 us per byte, the 72-byte frame takes 720 us and 1024
    // data bytes take 10240 us, which gives the 10960 us floor.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(read_cart_block(&port, 0, block.data(), 1024), 1024);
    // A 72-byte frame out and 1024 bytes back take 10.96 ms on the real link; never less.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 10960us);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), model->card().rom().begin()));
    port.close_port();
}

TEST(PtyServer, LinkTimingDeliversEveryByteOfEveryBlock)
{
    // A clock that moves with every reading makes bytes land between the server's looks at the
    // model, where a server that only asked for bytes still on their way would stop sending.
    // Blocks of different lengths put the last byte at different points of the server's loop.
    ManualClock clock;
    // Every reading of the clock moves it 70 us, seven byte times at 10 us each.
    clock.set_tick(std::chrono::microseconds(70));
    ReaderConfig config;
    config.link_timing = true;
    auto model = model_with(make_demo_card(), config, clock);
    ServedModel served(model);
    const int fd = open_raw_client(served.server().path());
    ASSERT_GE(fd, 0);
    for (int block = 0; block < 8; ++block) {
        // Lengths run 1000, 1005, ... 1035, one per block, each read from the start of a different
        // 1 KB block.
        const int length = 1000 + 5 * block;
        ASSERT_TRUE(write_all(fd, block_read(block * 1024, length)));
        auto data = read_exactly(fd, static_cast<std::size_t>(length), 2000ms);
        ASSERT_EQ(data.size(), static_cast<std::size_t>(length)) << "block " << block;
        reverse_bits(data.data(), length);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), model->card().rom().begin() + block * 1024));
    }
    ::close(fd);
    EXPECT_TRUE(served.finish()) << served.error();
}

// zorvi-reader-sim, the program.

std::string reader_sim_program()
{
    // ZORVI_BUILD_DIR is a compile-time definition naming the build directory.
    return std::string(ZORVI_BUILD_DIR) + "/zorvi-reader-sim";
}

int exit_status_of(const std::string& arguments)
{
    // Output is discarded and the shell's status decoded; a program killed by a signal yields -1,
    // which matches no expected code.
    const std::string command = reader_sim_program() + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ReaderSimProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test program's build depends on the reader program, so it must be there.
        ASSERT_TRUE(std::filesystem::exists(reader_sim_program())) << reader_sim_program();
    }
};

TEST_F(ReaderSimProgram, ExitCodesForHelpUsageAndFailure)
{
    // The program exits 0 for help. It exits 2 for usage errors: an unknown option, an unsupported
    // card size, an option without its value, or two card files. It exits 1 when the card file
    // cannot be opened.
    EXPECT_EQ(exit_status_of("--help"), 0);
    EXPECT_EQ(exit_status_of("--bogus"), 2);
    EXPECT_EQ(exit_status_of("--card 99K"), 2);
    EXPECT_EQ(exit_status_of("--stall-after"), 2);
    EXPECT_EQ(exit_status_of("a.pce b.pce"), 2);
    EXPECT_EQ(exit_status_of("/nonexistent/card.pce"), 1);
}

TEST_F(ReaderSimProgram, PrintsThePathThenServesUntilSigterm)
{
    // The pipe captures the program's stdout, where it prints the terminal path and a newline.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // In the child, stdout goes to the pipe and both pipe ends are closed. _exit(127) runs only if
    // execl fails, and it skips the copied process's exit handlers.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        const std::string program = reader_sim_program();
        ::execl(program.c_str(), program.c_str(), "--card", "384K", "--firmware", "0102", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string path;
    // Reading one byte at a time up to the newline consumes nothing after the path line.
    for (;;) {
        const auto c = read_exactly(out[0], 1, 5000ms);
        if (c.empty() || c[0] == '\n')
            break;
        path += static_cast<char>(c[0]);
    }
    ::close(out[0]);
    ASSERT_TRUE(path.starts_with("/dev/pts/")) << path;

    USBPortWin port("tty:" + path);
    DeviceInfo info;
    EXPECT_TRUE(test::open_and_read_device_info(port, &info).ok());
    // Firmware "0102" becomes the bytes 0x01 and 0x02, so the version is 0,1,0,2.
    EXPECT_EQ(std::vector<int>(info.version, info.version + 4), (std::vector<int>{0, 1, 0, 2}));
    ASSERT_TRUE(port.open_port().ok());
    // The 384 KB card shows its last 128 KB at 0x80000.
    std::vector<std::uint8_t> block(1024);
    EXPECT_EQ(read_cart_block(&port, 0x80000, block.data(), 1024), 1024);
    port.close_port();
    const auto card = make_synthetic_card(384 * 1024);
    // Card address 0x80000 of a 384 KB card maps to image offset 0x40000, the start of its last
    // 128 KB.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), card->rom().begin() + 0x40000));

    // SIGTERM must lead to a normal exit with status 0, not death by the signal.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace zorvi
