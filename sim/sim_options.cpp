#include "sim/sim_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "card/rom_size_table.h"
#include "device/file_path.h"
#include "card/text_words.h"
#include "sim/demo_cards.h"
#include "sim/sim_words.h"

namespace zorvi {

namespace {

std::optional<unsigned long> parse_unsigned(std::string_view text, int base = 10)
{
    unsigned long value = 0;
    if (text.empty())
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<long> parse_count(std::string_view text)
{
    const auto value = parse_unsigned(text);
    if (!value || *value > 0x7FFFFFFFul)
        return std::nullopt;
    return static_cast<long>(*value);
}

bool parse_hex_bytes(std::string_view text, std::uint8_t* out, std::size_t count)
{
    if (text.size() != 2 * count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = parse_unsigned(text.substr(2 * i, 2), 16);
        if (!byte)
            return false;
        out[i] = static_cast<std::uint8_t>(*byte);
    }
    return true;
}

} // namespace

namespace {

constexpr std::string_view flag_options[] = {"timing", "silent", "us", "reversed-writes", "dead-battery", "no-queue"};

} // namespace

bool is_sim_flag(std::string_view key)
{
    return std::find(std::begin(flag_options), std::end(flag_options), key) != std::end(flag_options);
}

std::optional<std::size_t> parse_card_size(std::string_view text)
{
    // The same words as the ROM size box and `zorvi-dump --size`; "auto" names no card.
    const auto size = parse_rom_size(text);
    if (!size || *size <= 0)
        return std::nullopt;
    return static_cast<std::size_t>(*size);
}

namespace {

// Each option with a value reads it into the options; on a bad value it says what it expected.
using Expectation = std::optional<std::string>;

void set_flag(SimOptions& options, std::string_view key)
{
    ReaderConfig& config = options.config;
    if (key == "no-queue") {
        config.queues_requests = false;
        return;
    }
    (key == "timing"            ? config.link_timing
     : key == "silent"          ? config.faults.silent
     : key == "reversed-writes" ? config.reversed_writes
     : key == "dead-battery"    ? options.tennokoe.dead_battery
                                : options.us_card) = true;
}

Expectation take_image(SimOptions& options, std::string_view, std::string_view v)
{
    if (v.empty())
        return "the path of a ROM image file";
    options.source = SimOptions::CardSource::image;
    options.image_path = std::string(v);
    return std::nullopt;
}

Expectation take_card(SimOptions& options, std::string_view, std::string_view v)
{
    const std::string kind = lower(v);
    if (kind == "demo") {
        options.source = SimOptions::CardSource::demo;
    } else if (kind == "bank") {
        options.source = SimOptions::CardSource::bank;
    } else if (kind == "populous") {
        options.source = SimOptions::CardSource::populous;
    } else if (kind == "system3") {
        options.source = SimOptions::CardSource::system3;
    } else if (kind == "tennokoe") {
        options.source = SimOptions::CardSource::tennokoe;
    } else if (const auto size = parse_card_size(v)) {
        options.source = SimOptions::CardSource::synthetic;
        options.synthetic_size = *size;
    } else {
        return "demo, bank, populous, system3, tennokoe or a HuCard size (" + rom_size_words(", ") + ")";
    }
    return std::nullopt;
}

Expectation take_slot(SimOptions& options, std::string_view, std::string_view v)
{
    const std::string state = lower(v);
    SlotState& slot = options.config.slot;
    if (state == "card")
        slot = SlotState::card;
    else if (state == "empty")
        slot = SlotState::empty;
    else if (state == "floating")
        slot = SlotState::floating;
    else if (state == "loose")
        slot = SlotState::loose;
    else
        return "card, empty, floating or loose";
    return std::nullopt;
}

// ram, registers, changing: ADDR:SIZE, the address in hex (0x optional), the size as a size is
// written ("32K").
Expectation take_region(SimOptions& options, std::string_view key, std::string_view v)
{
    const std::size_t colon = v.find(':');
    std::string_view digits = v.substr(0, colon);
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    const auto start = parse_unsigned(digits, 16);
    std::optional<std::int32_t> size;
    if (colon != std::string_view::npos)
        size = parse_rom_size(v.substr(colon + 1));
    constexpr auto space = static_cast<unsigned long>(card_space_size);
    if (!start || !size || *size <= 0 || *start >= space || *start + static_cast<unsigned long>(*size) > space)
        return "ADDR:SIZE inside the 1 MB card space, like 80000:32K";
    if (key == "changing")
        options.config.changing.push_back({static_cast<std::uint32_t>(*start), static_cast<std::uint32_t>(*size)});
    else
        options.regions.push_back(
            {static_cast<std::uint32_t>(*start), static_cast<std::uint32_t>(*size), key == "ram"});
    return std::nullopt;
}

Expectation take_unformatted(SimOptions& options, std::string_view, std::string_view v)
{
    const auto bank = parse_count(v);
    if (!bank || *bank < 1 || *bank > 4)
        return "a bank number from 1 to 4";
    options.tennokoe.unformatted_bank = static_cast<int>(*bank);
    return std::nullopt;
}

Expectation take_firmware(SimOptions& options, std::string_view, std::string_view v)
{
    if (!parse_hex_bytes(v, options.config.firmware.data(), options.config.firmware.size()))
        return "four hex digits, like 0123 for version 01.23";
    return std::nullopt;
}

Expectation take_info(SimOptions& options, std::string_view, std::string_view v)
{
    if (!parse_hex_bytes(v, options.config.info_bytes.data(), options.config.info_bytes.size()))
        return "16 hex digits (eight bytes)";
    return std::nullopt;
}

Expectation take_status(SimOptions& options, std::string_view, std::string_view v)
{
    std::string_view digits = v;
    if (digits.starts_with("0x") || digits.starts_with("0X"))
        digits.remove_prefix(2);
    const auto byte = digits.size() <= 2 ? parse_unsigned(digits, 16) : std::nullopt;
    if (!byte)
        return "a byte in hex, like AA or 0F";
    options.config.faults.status_byte = static_cast<std::uint8_t>(*byte);
    return std::nullopt;
}

Expectation take_short_block(SimOptions& options, std::string_view, std::string_view v)
{
    const std::size_t colon = v.find(':');
    const auto block = parse_count(v.substr(0, colon));
    const auto bytes = colon == std::string_view::npos ? std::optional<long>(512) : parse_count(v.substr(colon + 1));
    if (!block || !bytes)
        return "a block number, optionally with a byte count: K or K:BYTES";
    options.config.faults.short_block = *block;
    options.config.faults.short_block_bytes = static_cast<int>(*bytes);
    return std::nullopt;
}

// The faults that strike at one numbered block read, byte write or device reply.
Expectation take_count(SimOptions& options, std::string_view key, std::string_view v)
{
    const auto count = parse_count(v);
    if (!count)
        return key == "double-answer"   ? "a byte-write number"
               : key == "flip-reply"    ? "a device-reply number"
               : key == "ignore-select" ? "a bank-select number"
                                        : "a block-read number";
    ReaderFaults& faults = options.config.faults;
    (key == "stall-after"     ? faults.stall_after_blocks
     : key == "unplug-after"  ? faults.unplug_after_blocks
     : key == "extra-byte"    ? faults.extra_byte_after_block
     : key == "flip-read"     ? faults.flip_block
     : key == "drop"          ? faults.drop_block
     : key == "flip-reply"    ? faults.flip_reply
     : key == "ignore-select" ? faults.ignored_select
                              : faults.double_write_answer) = *count;
    return std::nullopt;
}

// BIT:VALUE, a data line 0-7 stuck at 0 or 1.
Expectation take_stuck_bit(SimOptions& options, std::string_view, std::string_view v)
{
    const bool well_formed = v.size() == 3 && v[0] >= '0' && v[0] <= '7' && v[1] == ':' && (v[2] == '0' || v[2] == '1');
    if (!well_formed)
        return "a data line 0-7 and the level it is stuck at: BIT:0 or BIT:1, like 3:0";
    options.config.faults.stuck_bit = v[0] - '0';
    options.config.faults.stuck_bit_value = v[2] == '1';
    return std::nullopt;
}

Expectation take_dead_bank(SimOptions& options, std::string_view, std::string_view v)
{
    const auto bank = parse_count(v);
    if (!bank || *bank > 127)
        return "an 8 KB bank of the card space, 0 to 127";
    options.config.faults.dead_bank = static_cast<std::uint32_t>(*bank);
    return std::nullopt;
}

// N[:SEED[:FROM]], FROM a card address in hex.
Expectation take_flip(SimOptions& options, std::string_view, std::string_view v)
{
    const std::size_t colon = v.find(':');
    const std::size_t colon2 = colon == std::string_view::npos ? colon : v.find(':', colon + 1);
    const auto one_in = parse_count(v.substr(0, colon));
    const auto seed =
        colon == std::string_view::npos ? std::optional<long>(1) : parse_count(v.substr(colon + 1, colon2 - colon - 1));
    const auto from =
        colon2 == std::string_view::npos ? std::optional<unsigned long>(0) : parse_unsigned(v.substr(colon2 + 1), 16);
    if (!one_in || *one_in == 0 || !seed || !from)
        return "one block read in N, optionally with a seed and a first address: N[:SEED[:HEXADDR]]";
    ReaderFaults& faults = options.config.faults;
    faults.flip_one_in = *one_in;
    faults.flip_seed = static_cast<std::uint32_t>(*seed);
    faults.flip_from = static_cast<std::uint32_t>(*from);
    return std::nullopt;
}

// N[:SEED]: one answer in N, 1 for every answer.
Expectation take_garble(SimOptions& options, std::string_view, std::string_view v)
{
    const std::size_t colon = v.find(':');
    const auto one_in = parse_count(v.substr(0, colon));
    const auto seed = colon == std::string_view::npos ? std::optional<long>(1) : parse_count(v.substr(colon + 1));
    if (!one_in || *one_in == 0 || !seed)
        return "one answer in N (1: every answer), optionally with a seed: N[:SEED]";
    options.config.faults.garble_one_in = *one_in;
    options.config.faults.garble_seed = static_cast<std::uint32_t>(*seed);
    return std::nullopt;
}

struct ValueOption {
    std::string_view key;
    Expectation (*take)(SimOptions& options, std::string_view key, std::string_view value);
};

constexpr ValueOption value_options[] = {
    {"image", take_image},
    {"card", take_card},
    {"slot", take_slot},
    {"ram", take_region},
    {"registers", take_region},
    {"changing", take_region},
    {"unformatted", take_unformatted},
    {"firmware", take_firmware},
    {"info", take_info},
    {"status", take_status},
    {"short-block", take_short_block},
    {"stall-after", take_count},
    {"unplug-after", take_count},
    {"extra-byte", take_count},
    {"double-answer", take_count},
    {"ignore-select", take_count},
    {"flip-read", take_count},
    {"drop", take_count},
    {"flip-reply", take_count},
    {"stuck-bit", take_stuck_bit},
    {"dead-bank", take_dead_bank},
    {"flip", take_flip},
    {"garble", take_garble},
};

} // namespace

std::vector<std::string> sim_option_words()
{
    std::vector<std::string> words;
    for (const ValueOption& row : value_options)
        words.push_back(std::string(row.key) + "=");
    for (std::string_view flag : flag_options)
        words.emplace_back(flag);
    return words;
}

Result apply_sim_option(SimOptions& options, std::string_view key, std::optional<std::string_view> value)
{
    const std::string name(key);
    if (is_sim_flag(key)) {
        if (value)
            return sim_failure("the sim option '" + name + "' takes no value");
        set_flag(options, key);
        return success();
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& row : value_options)
        if (row.key == key)
            option = &row;
    if (!option)
        return sim_failure("unknown sim option '" + name + "'");
    if (!value)
        return sim_failure("the sim option '" + name + "' needs a value (" + name + "=...)");
    if (const Expectation expected = option->take(options, key, *value))
        return sim_failure("bad value '" + std::string(*value) + "' for the sim option '" + name + "': expected " +
                           *expected);
    return success();
}

Expected<SimOptions> parse_sim_options(std::string_view text)
{
    SimOptions options;
    if (trim(text).empty())
        return options;
    bool card_chosen = false;
    std::size_t start = 0;
    for (bool first = true; start <= text.size(); first = false) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view field = trim(text.substr(start, comma - start));
        start = comma + 1;
        if (field.empty())
            return sim_failure("empty field in the sim options '" + std::string(text) + "'");

        const std::size_t equals = field.find('=');
        std::string_view key = trim(field.substr(0, equals));
        std::optional<std::string_view> value;
        if (equals != std::string_view::npos) {
            value = trim(field.substr(equals + 1));
        } else if (first && !is_sim_flag(key)) {
            value = key; // a bare first field is the image path
            key = "image";
        }

        if (key == "image" || key == "card") {
            if (card_chosen)
                return sim_failure("the sim options name the card twice (give one image or one card=)");
            card_chosen = true;
        }
        if (Result applied = apply_sim_option(options, key, value); !applied.ok())
            return applied;
    }
    return options;
}

Expected<HuCard> load_rom_image(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(fs_path(path), ec);
    if (ec)
        return sim_failure("cannot read the ROM image '" + path + "': " + ec.message());
    // Look at the size before reading, so a wrong file costs nothing.
    if (!HuCard::is_card_size(static_cast<std::size_t>(size)))
        return sim_failure("'" + path +
                           "' is no HuCard image: " + HuCard::size_problem(static_cast<std::size_t>(size)));
    std::vector<std::uint8_t> rom(static_cast<std::size_t>(size));
    std::ifstream file(fs_path(path), std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(rom.data()), static_cast<std::streamsize>(rom.size())))
        return sim_failure("cannot read the ROM image '" + path + "'");
    return HuCard::from_image(std::move(rom));
}

namespace {

Expected<HuCard> card_of(const SimOptions& options)
{
    switch (options.source) {
    case SimOptions::CardSource::demo: return make_demo_card();
    case SimOptions::CardSource::bank: return make_bank_switched_card();
    case SimOptions::CardSource::synthetic:
        if (std::optional<HuCard> card = make_synthetic_card(options.synthetic_size))
            return std::move(*card);
        return failed(Outcome::failure);
    case SimOptions::CardSource::image: return load_rom_image(options.image_path);
    case SimOptions::CardSource::populous: return make_populous_style_card();
    case SimOptions::CardSource::system3: return make_system_card_3(options.us_card);
    case SimOptions::CardSource::tennokoe: return make_tennokoe_bank_card(options.tennokoe);
    }
    return make_demo_card();
}

} // namespace

Expected<HuCard> load_sim_card(const SimOptions& options)
{
    Expected<HuCard> card = card_of(options);
    if (!card)
        return card;
    if (options.us_card)
        (*card).set_bit_reversed(true);
    for (const SimOptions::Region& region : options.regions) {
        if (region.ram)
            (*card).add_ram(region.start, region.size);
        else
            (*card).add_registers(region.start, region.size);
    }
    return card;
}

Expected<std::shared_ptr<ReaderModel>> make_model(const SimOptions& options, Clock& clock)
{
    Expected<HuCard> card = load_sim_card(options);
    if (!card)
        return card.result;
    return std::make_shared<ReaderModel>(std::move(*card), options.config, clock);
}

Expected<std::shared_ptr<ReaderModel>> make_model_from_options(const std::string& options, Clock& clock)
{
    const Expected<SimOptions> parsed = parse_sim_options(options);
    if (!parsed)
        return parsed.result;
    return make_model(*parsed, clock);
}

} // namespace zorvi
