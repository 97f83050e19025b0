// The "sim:" option syntax: what each option sets, and the errors for bad ones.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "device/clock.h"
#include "sim/sim_options.h"

namespace zorvi {
namespace {

std::string words(const Result& result)
{
    return message_english(result.reason).toStdString();
}

TEST(SimOptions, EmptyMeansTheDemoCardWithDefaults)
{
    const auto options = parse_sim_options("");
    ASSERT_TRUE(options);
    EXPECT_EQ(options->source, SimOptions::CardSource::demo);
    EXPECT_FALSE(options->config.link_timing);
    EXPECT_FALSE(options->config.faults.silent);
    EXPECT_FALSE(options->config.faults.status_byte);
}

TEST(SimOptions, EveryOptionSetsItsField)
{
    const auto o = parse_sim_options(
        "card=384K, firmware=120A,info=0102030405060708,timing,status=0x0f,short-block=3:100,stall-after=7,"
        "unplug-after=9,extra-byte=4,double-answer=2,ignore-select=3,flip=50:7,flip-read=5,drop=6,stuck-bit=3:1,dead-"
        "bank=127,"
        "changing=80000:32K,garble=4:9");
    ASSERT_TRUE(o) << words(o.result);
    EXPECT_EQ(o->source, SimOptions::CardSource::synthetic);
    EXPECT_EQ(o->synthetic_size, 384u * 1024);
    EXPECT_EQ(o->config.firmware, (std::array<std::uint8_t, 2>{0x12, 0x0A}));
    EXPECT_EQ(o->config.info_bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(o->config.link_timing);
    EXPECT_EQ(o->config.faults.status_byte, 0x0F);
    EXPECT_EQ(o->config.faults.short_block, 3);
    EXPECT_EQ(o->config.faults.short_block_bytes, 100);
    EXPECT_EQ(o->config.faults.stall_after_blocks, 7);
    EXPECT_EQ(o->config.faults.ignored_select, 3);
    EXPECT_EQ(o->config.faults.unplug_after_blocks, 9);
    EXPECT_EQ(o->config.faults.extra_byte_after_block, 4);
    EXPECT_EQ(o->config.faults.double_write_answer, 2);
    EXPECT_EQ(o->config.faults.flip_one_in, 50);
    EXPECT_EQ(o->config.faults.flip_seed, 7u);
    EXPECT_EQ(o->config.faults.flip_block, 5);
    EXPECT_EQ(o->config.faults.drop_block, 6);
    EXPECT_EQ(o->config.faults.stuck_bit, 3);
    EXPECT_TRUE(o->config.faults.stuck_bit_value);
    EXPECT_EQ(o->config.faults.dead_bank, 127u);
    EXPECT_EQ(o->config.faults.garble_one_in, 4);
    EXPECT_EQ(o->config.faults.garble_seed, 9u);
    ASSERT_EQ(o->config.changing.size(), 1u);
    EXPECT_EQ(o->config.changing[0].start, 0x80000u);
    EXPECT_EQ(o->config.changing[0].size, 0x8000u);

    const auto silent = parse_sim_options("silent,short-block=0");
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent->config.faults.silent);
    EXPECT_EQ(silent->config.faults.short_block, 0);
    EXPECT_EQ(silent->config.faults.short_block_bytes, 512);
}

TEST(SimOptions, CardKindsAndImagePaths)
{
    struct Case {
        const char* text;
        SimOptions::CardSource source;
        std::size_t size;
        const char* path;
    };
    using S = SimOptions::CardSource;
    for (const Case c :
         {Case{"card=demo", S::demo, 0, ""}, Case{"card=BANK", S::bank, 0, ""},
          Case{"card=32k", S::synthetic, 32 * 1024, ""}, Case{"card=1024KB", S::synthetic, 1024 * 1024, ""},
          Case{"card=2560KB", S::synthetic, 2560 * 1024, ""}, Case{"card=786432", S::synthetic, 768 * 1024, ""},
          Case{"/tmp/some game.pce,timing", S::image, 0, "/tmp/some game.pce"},
          Case{"timing,image=rom.pce", S::image, 0, "rom.pce"}}) {
        const auto o = parse_sim_options(c.text);
        ASSERT_TRUE(o) << c.text << ": " << words(o.result);
        EXPECT_EQ(o->source, c.source) << c.text;
        if (c.source == S::synthetic) {
            EXPECT_EQ(o->synthetic_size, c.size) << c.text;
        }
        EXPECT_EQ(o->image_path, c.path) << c.text;
    }
}

TEST(SimOptions, CardCasesForDetection)
{
    const auto o = parse_sim_options("card=system3,us,slot=loose,ram=80000:32K,registers=0xC0000:16K");
    ASSERT_TRUE(o) << words(o.result);
    EXPECT_EQ(o->source, SimOptions::CardSource::system3);
    EXPECT_TRUE(o->us_card);
    EXPECT_EQ(o->config.slot, SlotState::loose);
    ASSERT_EQ(o->regions.size(), 2u);
    EXPECT_EQ(o->regions[0].start, 0x80000u);
    EXPECT_EQ(o->regions[0].size, 0x8000u);
    EXPECT_TRUE(o->regions[0].ram);
    EXPECT_EQ(o->regions[1].start, 0xC0000u);
    EXPECT_FALSE(o->regions[1].ram);

    // The card is made as asked: stored bit-reversed, registers and RAM where the ROM was.
    const auto card = load_sim_card(*o);
    ASSERT_TRUE(card) << words(card.result);
    EXPECT_TRUE(card->bit_reversed());
    EXPECT_NE(card->read(0x80000), card->read(0x00000));
    for (const char* text : {"slot=empty", "slot=floating", "slot=card", "us", "card=populous,us"})
        EXPECT_TRUE(parse_sim_options(text)) << text;
    EXPECT_EQ(parse_sim_options("slot=floating")->config.slot, SlotState::floating);
}

TEST(SimOptions, BadOptionsAreRefusedWithAReasonNamingThem)
{
    struct Case {
        const char* text;
        const char* mentions;
    };
    for (const Case c : {Case{"bogus=1", "bogus"},
                         Case{"timing,speed", "speed"},
                         Case{"card=64K", "card"},
                         Case{"card=huge", "huge"},
                         Case{"firmware=123", "firmware"},
                         Case{"firmware=01G3", "01G3"},
                         Case{"info=0102", "info"},
                         Case{"status=ABC", "status"},
                         Case{"timing,status", "status"},
                         Case{"short-block=x", "short-block"},
                         Case{"short-block=2:", "short-block"},
                         Case{"stall-after=-1", "stall-after"},
                         Case{"unplug-after=", "unplug-after"},
                         Case{"timing=1", "timing"},
                         Case{"flip=0", "flip"},
                         Case{"extra-byte=x", "extra-byte"},
                         Case{"card=demo,card=bank", "twice"},
                         Case{"rom.pce,card=demo", "twice"},
                         Case{"timing,,silent", "empty"},
                         Case{"us=1", "us"},
                         Case{"slot=gone", "slot"},
                         Case{"timing,slot", "slot"},
                         Case{"ram=80000", "ram"},
                         Case{"ram=F8000:64K", "ram"},
                         Case{"registers=zz:32K", "registers"},
                         Case{"stuck-bit=8:0", "stuck-bit"},
                         Case{"stuck-bit=3:2", "stuck-bit"},
                         Case{"stuck-bit=3", "stuck-bit"},
                         Case{"dead-bank=128", "dead-bank"},
                         Case{"drop=x", "drop"},
                         Case{"flip-read=", "flip-read"},
                         Case{"changing=80000", "changing"},
                         Case{"garble=0", "garble"},
                         Case{"garble=2:x", "garble"}}) {
        const auto o = parse_sim_options(c.text);
        EXPECT_FALSE(o) << c.text;
        const std::string error = words(o.result);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
    }
}

class SimImageTest : public ::testing::Test {
protected:
    std::filesystem::path write_file(const char* name, std::size_t size)
    {
        const auto path = dir / name;
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < size; ++i)
            out.put(static_cast<char>(i * 13));
        return path;
    }
    void SetUp() override
    {
        dir =
            std::filesystem::temp_directory_path() / ("zorvi-sim-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(SimImageTest, ImageFileBecomesTheCard)
{
    const auto path = write_file("card.pce", 128 * 1024);
    const auto model = make_model_from_options(path.string(), system_clock());
    ASSERT_TRUE(model) << words(model.result);
    ASSERT_EQ((*model)->card().size(), 128u * 1024);
    EXPECT_EQ((*model)->card().rom()[1000], static_cast<std::uint8_t>(1000 * 13));
}

TEST_F(SimImageTest, MissingOrWrongSizedImageIsRefused)
{
    const auto refusal = [](const std::string& options) {
        const auto model = make_model_from_options(options, system_clock());
        EXPECT_FALSE(model) << options;
        return words(model.result);
    };
    std::string error = refusal((dir / "nothing.pce").string());
    EXPECT_NE(error.find("nothing.pce"), std::string::npos) << error;

    const auto odd = write_file("odd.pce", 100 * 1024);
    error = refusal("image=" + odd.string());
    EXPECT_NE(error.find("102400 bytes"), std::string::npos) << error;

    const auto headed = write_file("headed.pce", 512 * 1024 + 512);
    error = refusal(headed.string());
    EXPECT_NE(error.find("header"), std::string::npos) << error;

    refusal(dir.string()); // a folder is no image
}

} // namespace
} // namespace zorvi
