#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "card/card_detect.h"

namespace zorvi {

class USBPortWin;

// What a dump reads: how many bytes, from which addresses, in which bit order.
struct DumpPlan {
    std::int32_t size = 0;
    CardLayout layout = CardLayout::linear;
    CardSystem system = CardSystem::pce;
};

// The system a user asks for: the detected one, or one chosen by hand.
enum class SystemChoice { automatic, pce, tg16 };

// A size or system chosen by hand that the card itself contradicts. Only what detection is sure
// of counts: a size it could not tell, or a system it only assumed, leaves the hand choice alone.
struct ChoiceConflict {
    std::int32_t detected_size = 0; // the size the card shows
    std::int32_t chosen_size = 0;   // the size chosen (0: automatic)
    CardSystem detected_system = CardSystem::pce;
    CardSystem chosen_system = CardSystem::pce;
    bool size_differs = false;
    bool system_differs = false;
};

// What goes before a dump: the detection, and the plan made from it and the user's choices.
struct DumpPreparation {
    Result result; // success: `plan` is ready to dump; otherwise why there is no dump
    CardDetection detection;
    DumpPlan plan;
    std::vector<Message> warnings;          // lines to show before the dump starts
    std::optional<ChoiceConflict> conflict; // the hand choice the card contradicts, if any
};

// Decides the plan for a detection: `chosen_size` 0 (automatic) takes the detected size, any
// other size is dumped as chosen (with a warning when the card reads otherwise); the system
// likewise. An empty slot, an unstable card or, on automatic, a size the card doesn't tell is a
// failure with its reason.
DumpPreparation plan_dump(const CardDetection& detection, std::int32_t chosen_size, SystemChoice system);

// Detects the card through `port` (open on entry, left open) and plans the dump: what Read ROM
// and `zorvi-dump read` do before they create the file.
DumpPreparation prepare_dump(USBPortWin* port, std::int32_t chosen_size, SystemChoice system);

} // namespace zorvi
