// The reader model's protocol: framing, the three commands, link timing and the faults.

#include <gtest/gtest.h>

#include <chrono>

#include "sim/reader_model.h"
#include "sim_test_helpers.h"

namespace zorvi {
namespace {

using namespace sim_test;
using std::chrono::microseconds;

// The fixture shares one manual clock, so time moves only when a test advances it or sleeps until
// a point; every model from make() reads this clock.
class ReaderModelTest : public ::testing::Test {
protected:
    std::shared_ptr<ReaderModel> make(ReaderConfig config = {}, std::optional<HuCard> card = std::nullopt)
    {
        // Without a card argument, the model gets the demo card.
        return model_with(card ? std::move(*card) : make_demo_card(), config, clock);
    }
    ManualClock clock;
};

TEST_F(ReaderModelTest, InfoQueryGetsReplyFrameWithFirmwareInfoBytesAndCrc)
{
    ReaderConfig config;
    config.firmware = {0x12, 0x0A};
    config.info_bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    auto model = make(config);
    ASSERT_TRUE(send(*model, info_query()));
    const auto reply = take_all(*model);
    // The reply is 72 bytes, the same length as a command frame. It holds marker 0x55, reply code
    // 0x04 at byte 1, the firmware at bytes 3 and 4, and the eight info bytes at bytes 5 to 12.
    ASSERT_EQ(reply.size(), 72u);
    EXPECT_EQ(reply[0], 0x55);
    EXPECT_EQ(reply[1], 0x04);
    EXPECT_EQ(reply[3], 0x12);
    EXPECT_EQ(reply[4], 0x0A);
    EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 5, reply.begin() + 13),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The CRC-16 is recomputed with the shared helper and must sit in the last two bytes, high
    // byte first.
    const std::uint16_t crc = crc16_frame(reply.data(), 72);
    EXPECT_EQ(reply[70], crc >> 8);
    EXPECT_EQ(reply[71], crc & 0xFF);
}

TEST_F(ReaderModelTest, FaultsThatReadTheSameEveryTimeAndOnesThatHitOneRead)
{
    // Sends a block read and returns the answer reversed back into the card's bit order.
    const auto read = [](ReaderModel& model, std::uint32_t address, std::uint32_t length) {
        EXPECT_TRUE(send(model, block_read(address, length)));
        auto data = take_all(model);
        reverse_bits(data.data(), static_cast<int>(data.size())); // back to the card's own bytes
        return data;
    };
    const HuCard card = *make_synthetic_card(128 * 1024);
    // The reference is the first 1 KB of the image, which card addresses 0 to 0x3FF show.
    const std::vector<std::uint8_t> rom(card.rom().begin(), card.rom().begin() + 0x400);

    ReaderConfig stuck;
    // Bit 2 (mask 0x04) reads as zero in every byte, and identically on both passes, unlike the
    // one-shot faults below.
    stuck.faults.stuck_bit = 2;
    auto model = make(stuck, card);
    for (int pass = 0; pass < 2; ++pass) {
        const auto data = read(*model, 0, 0x400);
        ASSERT_EQ(data.size(), rom.size());
        for (std::size_t i = 0; i < data.size(); ++i)
            ASSERT_EQ(data[i], rom[i] & ~0x04) << i;
    }

    ReaderConfig dead;
    dead.faults.dead_bank = 1; // card addresses 0x2000-0x3FFF; the same bytes at 0x22000 still answer
    model = make(dead, card);
    // A 0x200-byte read from 0x1F00 straddles the dead bank: the first 0x100 bytes are intact, and
    // 0x2000 to 0x20FF reads as 0xFF.
    const auto around = read(*model, 0x1F00, 0x200);
    EXPECT_TRUE(std::equal(around.begin(), around.begin() + 0x100, card.rom().begin() + 0x1F00));
    EXPECT_TRUE(std::all_of(around.begin() + 0x100, around.end(), [](std::uint8_t b) { return b == 0xFF; }));
    const auto mirrored = read(*model, 0x22000, 0x10);
    EXPECT_TRUE(std::equal(mirrored.begin(), mirrored.end(), card.rom().begin() + 0x2000));

    ReaderConfig once;
    // Block reads are counted from zero. Read 0 is clean, read 1 has one flipped bit, read 2 loses
    // one byte, and read 3 is clean again.
    once.faults.flip_block = 1;
    once.faults.drop_block = 2;
    model = make(once, card);
    EXPECT_EQ(read(*model, 0, 0x400), rom);
    const auto flipped = read(*model, 0, 0x400);
    ASSERT_EQ(flipped.size(), rom.size());
    int bits = 0;
    for (std::size_t i = 0; i < rom.size(); ++i)
        bits += __builtin_popcount(static_cast<unsigned>(flipped[i] ^ rom[i]));
    EXPECT_EQ(bits, 1);
    EXPECT_EQ(read(*model, 0, 0x400).size(), rom.size() - 1) << "one byte lost";
    EXPECT_EQ(read(*model, 0, 0x400), rom);

    // A noisy line: every garbled answer has the wrong length, and no byte of it as sent, so the
    // host can always tell; one in three garbles some answers and leaves the others whole.
    for (const long one_in : {1L, 3L}) {
        ReaderConfig noisy;
        noisy.faults.garble_one_in = one_in;
        model = make(noisy, card);
        int garbled = 0;
        for (int i = 0; i < 12; ++i) {
            const auto data = read(*model, 0, 0x400);
            ASSERT_TRUE(send(*model, byte_write(0x1FF0, 0)));
            const auto answer = take_all(*model);
            // Each round checks two answers: the block, and the one-byte answer to the byte write,
            // whose expected value is 0.
            for (const auto& [got, sent] : {std::pair{data, rom}, std::pair{answer, std::vector<std::uint8_t>{0}}}) {
                if (got == sent)
                    continue;
                ++garbled;
                EXPECT_NE(got.size(), sent.size());
                // Only the first 16 bytes of a garbled answer are compared byte by byte.
                for (std::size_t j = 0; j < std::min(got.size(), sent.size()) && j < 16; ++j)
                    EXPECT_NE(got[j], sent[j]) << j;
            }
        }
        // At one in one, every answer is garbled: 12 rounds times 2 answers gives 24.
        if (one_in == 1)
            EXPECT_EQ(garbled, 24);
        else
            EXPECT_TRUE(garbled > 2 && garbled < 20) << garbled;
    }

    ReaderConfig counting;
    // Reads inside the changing range at 0x80000 (0x100 bytes) differ between passes; the bytes
    // just past it at 0x80100 stay the same.
    counting.changing.push_back({0x80000, 0x100});
    model = make(counting, card);
    EXPECT_NE(read(*model, 0x80000, 0x40), read(*model, 0x80000, 0x40));
    EXPECT_EQ(read(*model, 0x80100, 0x40), read(*model, 0x80100, 0x40));
}

TEST_F(ReaderModelTest, BlockReadSendsBitReversedCardBytesThroughTheCardsDecoding)
{
    // 384 KB: a read from 0x9FF00 runs off the end of the 128 KB chip at 0xA0000 into its mirror.
    auto model = make({}, make_synthetic_card(384 * 1024));
    const HuCard& card = model->card();
    ASSERT_TRUE(send(*model, block_read(0x9FF00, 0x200)));
    auto data = take_all(*model);
    ASSERT_EQ(data.size(), 0x200u);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // On the 384 KB card, 0x9FF00 maps to 0x40000 + 0x1FF00 = 0x5FF00. After 0x100 bytes,
        // 0xA0000 repeats the last 128 KB from image offset 0x40000.
        const std::size_t offset = i < 0x100 ? 0x5FF00 + i : 0x40000 + (i - 0x100);
        ASSERT_EQ(data[i], reversed_bits(card.rom()[offset])) << i;
    }
    reverse_bits(data.data(), static_cast<int>(data.size()));
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 0x100, card.rom().begin() + 0x5FF00));
    // The counter goes up once per answered block read.
    EXPECT_EQ(model->blocks_answered(), 1);
}

TEST_F(ReaderModelTest, ByteWriteAnswersOneByteAndDrivesTheMapper)
{
    auto model = make({}, make_bank_switched_card());
    // A write to 0x1FF2 selects bank 2, and its answer is a single byte.
    ASSERT_TRUE(send(*model, byte_write(0x1FF2, 0)));
    EXPECT_EQ(take_all(*model).size(), 1u);
    EXPECT_EQ(model->card().selected_bank(), 2);
    ASSERT_TRUE(send(*model, block_read(0x80000, 16)));
    auto data = take_all(*model);
    reverse_bits(data.data(), static_cast<int>(data.size()));
    const auto& rom = model->card().rom();
    // Bank 2 places image 0x80000 + 2 * 0x80000 = 0x180000 at card address 0x80000.
    EXPECT_TRUE(std::equal(data.begin(), data.end(), rom.begin() + 0x180000));

    // Both frames are logged in order: the byte write as 0xA1 with length 1, and the block read as
    // 0xA0.
    const auto received = model->received_commands();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].command, 0xA1);
    EXPECT_EQ(received[0].address, 0x1FF2u);
    EXPECT_EQ(received[0].length, 1u);
    EXPECT_EQ(received[1].command, 0xA0);
    EXPECT_EQ(received[1].length, 16u);
}

// The ignored select is answered like any other, keeps the bank mapped, and only that one write
// of the mapper's is lost: other byte writes do not count.
TEST_F(ReaderModelTest, AnIgnoredSelectIsAnsweredAndKeepsTheBank)
{
    ReaderConfig config;
    config.faults.ignored_select = 1;
    auto model = make(config, make_bank_switched_card());
    // Each pair is (address written, bank expected after). Selects are counted from zero: the
    // first 0x1FF2 takes effect, and 0x0F0000 is not a select. The second select (0x1FF3) is the
    // ignored one, so the bank stays 2. The next 0x1FF3 and 0x1FF1 then take effect.
    const std::vector<std::pair<std::uint32_t, int>> writes = {{0x1FF2, 2},
                                                               {0x0F0000, 2},
                                                               {0x1FF3, 2},
                                                               {0x1FF3, 3},
                                                               {0x1FF1, 1}};
    for (const auto& [address, bank] : writes) {
        ASSERT_TRUE(send(*model, byte_write(address, 0)));
        EXPECT_EQ(take_all(*model).size(), 1u) << std::hex << address;
        EXPECT_EQ(model->card().selected_bank(), bank) << std::hex << address;
    }
}

TEST_F(ReaderModelTest, DamagedFramesAreIgnored)
{
    auto model = make();
    struct Damage {
        const char* what;
        int byte;
        std::uint8_t flip;
    };
    // Each case flips one bit of one byte: the marker, the command, an address byte, or either CRC
    // byte. Each must leave nothing to read.
    for (const Damage d : {Damage{"marker", 0, 0x01}, Damage{"command byte", 1, 0x10}, Damage{"address byte", 7, 0x80},
                           Damage{"CRC high", 70, 0x01}, Damage{"CRC low", 71, 0x40}}) {
        auto frame = block_read(0, 64);
        frame[d.byte] ^= d.flip;
        ASSERT_TRUE(send(*model, frame));
        EXPECT_EQ(model->host_available(), 0u) << d.what;
        model->purge(); // leave no partial frame behind for the next case
    }
    // Damaged frames are neither logged nor counted.
    EXPECT_TRUE(model->received_commands().empty());
    EXPECT_EQ(model->blocks_answered(), 0);

    ASSERT_TRUE(send(*model, block_read(0, 64)));
    EXPECT_EQ(take_all(*model).size(), 64u) << "a good frame after bad ones is answered";
}

TEST_F(ReaderModelTest, ResynchronisesOnTheNextMarkerAfterStrayBytes)
{
    auto model = make();
    // Noise without a marker is dropped; a stray 0x55 starts a false frame that fails its CRC,
    // after which the real frame inside it is found.
    std::vector<std::uint8_t> stream = {0x00, 0xFF, 0x13, 0x55, 0x42};
    const auto frame = info_query();
    stream.insert(stream.end(), frame.begin(), frame.end());
    // Byte by byte, as a slow link might deliver it.
    for (std::uint8_t b : stream)
        ASSERT_TRUE(model->host_write(&b, 1));
    const auto reply = take_all(*model);
    ASSERT_EQ(reply.size(), 72u);
    EXPECT_EQ(reply[1], 0x04);
    // Only the real frame is logged; the false one begun by the stray 0x55 failed its CRC.
    EXPECT_EQ(model->received_commands().size(), 1u);
}

TEST_F(ReaderModelTest, UnknownCommandIsRecordedButNotAnswered)
{
    auto model = make();
    CommandFrame frame{};
    // The frame is zero apart from command 0x33 at byte 1. Once sealed it passes the frame checks,
    // which is why it is logged.
    frame[1] = 0x33;
    ASSERT_TRUE(send(*model, sealed(frame)));
    EXPECT_EQ(model->host_available(), 0u);
    ASSERT_EQ(model->received_commands().size(), 1u);
    EXPECT_EQ(model->received_commands()[0].command, 0x33);
}

TEST_F(ReaderModelTest, PurgeDropsUnreadAnswersAndAPartialFrame)
{
    auto model = make();
    ASSERT_TRUE(send(*model, block_read(0, 1024)));
    std::uint8_t some[10];
    EXPECT_EQ(model->host_read(some, 10), 10u);
    const auto frame = info_query();
    // This leaves 1014 unread answer bytes and 30 bytes of a 72-byte frame pending.
    ASSERT_TRUE(model->host_write(frame.data(), 30));
    model->purge();
    EXPECT_EQ(model->host_available(), 0u);
    // Had the 30 bytes survived, this frame would complete a false one and go unanswered.
    ASSERT_TRUE(send(*model, frame));
    EXPECT_EQ(take_all(*model).size(), 72u);
}

TEST_F(ReaderModelTest, WithLinkTimingABlockIsReadableOnlyAfterFrameAndDataCrossTheWire)
{
    ReaderConfig config;
    config.link_timing = true;
    auto model = make(config);
    // With link timing, each byte takes 10 us: 720 us for the 72-byte frame, then 10 us per answer
    // byte.
    const auto t0 = clock.now();
    ASSERT_TRUE(send(*model, block_read(0, 1024)));
    EXPECT_EQ(model->host_available(), 0u);
    EXPECT_EQ(model->next_arrival(), t0 + microseconds(730)) << "the frame takes 720 us, the first byte 10 more";
    // The 1024th byte lands at 720 + 1024 * 10 = 10960 us. There is no 1025th byte, so
    // arrival_of(1025) is empty.
    EXPECT_EQ(model->arrival_of(1024), t0 + microseconds(720 + 10240));
    EXPECT_FALSE(model->arrival_of(1025));
    EXPECT_EQ(model->last_arrival(), t0 + microseconds(720 + 10240));

    struct Step {
        long at_us;
        std::size_t available;
    };
    // The steps sit on both sides of byte boundaries. At 729 us nothing is there, at 730 one byte,
    // at 739 still one, at 740 two, and at 5840 half the block.
    for (const Step s : {Step{729, 0}, Step{730, 1}, Step{739, 1}, Step{740, 2}, Step{720 + 5120, 512},
                         Step{720 + 10239, 1023}, Step{720 + 10240, 1024}}) {
        clock.sleep_until(t0 + microseconds(s.at_us));
        EXPECT_EQ(model->host_available(), s.available) << s.at_us;
    }
    EXPECT_EQ(take_all(*model).size(), 1024u);
    // Once everything is taken, no arrival remains.
    EXPECT_FALSE(model->next_arrival());
    EXPECT_FALSE(model->last_arrival());
}

TEST_F(ReaderModelTest, WithLinkTimingFramesAndAnswersQueueOnTheirLines)
{
    ReaderConfig config;
    config.link_timing = true;
    auto model = make(config);
    const auto t0 = clock.now();
    // Two frames written at once: the second is complete only at 1440 us, and its answer waits
    // for the first answer (72 bytes from 720 us) to leave the device line.
    auto two = info_query();
    const auto second = block_read(0, 100);
    two.insert(two.end(), second.begin(), second.end());
    ASSERT_TRUE(send(*model, two));
    // The first reply's 72 bytes leave from 720 to 1440 us. The 100-byte answer starts when both
    // its frame and the line are ready at 1440 us, ending at 2440.
    EXPECT_EQ(model->arrival_of(72), t0 + microseconds(720 + 720));
    EXPECT_EQ(model->arrival_of(72 + 100), t0 + microseconds(1440 + 1000));

    // A frame written while the host line is still busy queues behind it.
    ASSERT_TRUE(send(*model, byte_write(0x1FF0, 0)));
    // This frame completes at 1440 + 720 = 2160 us, but the device line is busy until 2440 us, so
    // its one answer byte lands at 2450.
    EXPECT_EQ(model->arrival_of(72 + 100 + 1), t0 + microseconds(2440 + 10));
}

// A request that comes while an answer is going out: a queueing reader answers it next; one that
// does not loses it (keeping its first two bytes, which the next frame's marker overrides).
TEST_F(ReaderModelTest, ARequestSentAheadIsAnsweredOnlyByAQueueingReader)
{
    for (const bool timing : {true, false}) {
        for (const bool queues : {true, false}) {
            SCOPED_TRACE(std::string(timing ? "timed, " : "untimed, ") + (queues ? "queues" : "does not queue"));
            ReaderConfig config;
            config.link_timing = timing;
            config.queues_requests = queues;
            auto model = make(config);
            ASSERT_TRUE(send(*model, block_read(0, 1000)));
            // Advancing 2000 us puts the second request in the middle of the first answer.
            clock.advance(microseconds(2000)); // the answer is streaming (720 us to 10720 us)
            ASSERT_TRUE(send(*model, block_read(0, 100)));
            clock.advance(microseconds(20000));
            const auto answers = take_all(*model);
            ASSERT_TRUE(send(*model, block_read(0, 50)));
            clock.advance(microseconds(20000));
            const auto after = take_all(*model);
            // A queueing reader answers 1000 + 100 bytes. One that does not queue drops the second
            // request, so only the first and third are logged.
            EXPECT_EQ(answers.size(), queues ? 1100u : 1000u);
            // In every mode the third request is answered in full, so the lost request has not
            // shifted the framing.
            EXPECT_EQ(after.size(), 50u) << "the stream did not come back in step";
            EXPECT_EQ(model->received_commands().size(), queues ? 3u : 2u);
        }
    }
}

TEST_F(ReaderModelTest, WithoutLinkTimingAnswersAreThereAtOnce)
{
    auto model = make();
    ASSERT_TRUE(send(*model, block_read(0, 4096)));
    EXPECT_EQ(model->host_available(), 4096u);
    // Without link timing, nothing waits on the clock, so it never moves.
    EXPECT_EQ(clock.elapsed(), Clock::Duration::zero());
}

// Faults.

TEST_F(ReaderModelTest, SilentReaderAnswersNothingButStillHearsFrames)
{
    ReaderConfig config;
    config.faults.silent = true;
    auto model = make(config);
    ASSERT_TRUE(send(*model, info_query()));
    ASSERT_TRUE(send(*model, block_read(0, 512)));
    ASSERT_TRUE(send(*model, byte_write(0x1FF0, 0)));
    EXPECT_EQ(model->host_available(), 0u);
    EXPECT_FALSE(model->next_arrival());
    // The silent reader still logs all three commands.
    EXPECT_EQ(model->received_commands().size(), 3u);
}

TEST_F(ReaderModelTest, StatusByteReplacesTheInfoReplyOnly)
{
    for (std::uint8_t status : {0xAA, 0x0F, 0x37}) {
        ReaderConfig config;
        // The status byte replaces only the info reply, as a single byte; block reads are still
        // answered in full.
        config.faults.status_byte = status;
        auto model = make(config);
        ASSERT_TRUE(send(*model, info_query()));
        EXPECT_EQ(take_all(*model), std::vector<std::uint8_t>{status});
        ASSERT_TRUE(send(*model, block_read(0, 512)));
        EXPECT_EQ(take_all(*model).size(), 512u);
    }
}

TEST_F(ReaderModelTest, ShortBlockCutsOnlyTheChosenBlockRead)
{
    ReaderConfig config;
    config.faults.short_block = 1;
    // Block read 1, the second, counting from zero, is cut to 100 bytes.
    config.faults.short_block_bytes = 100;
    auto model = make(config);
    std::vector<std::size_t> sizes;
    for (int block = 0; block < 3; ++block) {
        ASSERT_TRUE(send(*model, byte_write(0x1FF0, 0))); // byte writes do not count as blocks
        ASSERT_TRUE(send(*model, block_read(block * 1024, 1024)));
        sizes.push_back(take_all(*model).size());
    }
    // Each entry is the byte write's one-byte answer plus the block. The cut block still counts,
    // so three are answered.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1 + 1024, 1 + 100, 1 + 1024}));
    EXPECT_EQ(model->blocks_answered(), 3);
}

TEST_F(ReaderModelTest, StallAfterKBlocksSilencesEveryCommand)
{
    ReaderConfig config;
    // After two answered blocks, every later command goes unanswered, yet the reader stays plugged
    // in, unlike the unplug fault below.
    config.faults.stall_after_blocks = 2;
    auto model = make(config);
    for (int block = 0; block < 2; ++block) {
        ASSERT_TRUE(send(*model, block_read(0, 1024)));
        EXPECT_EQ(take_all(*model).size(), 1024u);
    }
    ASSERT_TRUE(send(*model, block_read(0, 1024)));
    ASSERT_TRUE(send(*model, info_query()));
    ASSERT_TRUE(send(*model, byte_write(0x1FF0, 0)));
    EXPECT_EQ(model->host_available(), 0u);
    EXPECT_FALSE(model->unplugged());
}

TEST_F(ReaderModelTest, UnplugAfterKBlocksFailsTheNextWrite)
{
    ReaderConfig config;
    config.faults.unplug_after_blocks = 1;
    auto model = make(config);
    ASSERT_TRUE(send(*model, info_query()));
    EXPECT_EQ(take_all(*model).size(), 72u);
    ASSERT_TRUE(send(*model, block_read(0, 1024)));
    // The unplug takes effect once one block has been answered, so this next write fails.
    ASSERT_TRUE(send(*model, block_read(1024, 1024)) == false) << "the reader left after one block";
    EXPECT_TRUE(model->unplugged());
    EXPECT_EQ(model->host_available(), 0u) << "an unplugged reader's unread bytes are gone";
    // Every later write fails as well.
    EXPECT_FALSE(send(*model, info_query()));
    // Only the block read before the unplug was answered.
    EXPECT_EQ(model->blocks_answered(), 1);
}

} // namespace
} // namespace zorvi
