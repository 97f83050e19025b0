#include "dump/dump_plan.h"

#include <QtCore/qcoreapplication.h>

#include "words/dump_words.h"

namespace zorvi {

DumpPreparation plan_dump(const CardDetection& detection, std::int32_t chosen_size, SystemChoice system)
{
    DumpPreparation prep;
    prep.detection = detection;
    prep.result = detection.result;
    if (!detection.result.ok())
        return prep;
    if (auto problem = detection.problem()) {
        prep.result = failed(Outcome::failure, std::move(*problem));
        return prep;
    }

    prep.warnings = detection.notes;
    if (chosen_size == 0) {
        if (detection.size == 0) {
            prep.result = failed(Outcome::failure, {QT_TRANSLATE_NOOP("Zorvi", "The card's size could not be told "
                                                                               "from the card: choose the ROM size "
                                                                               "by hand."),
                                                    {}});
            return prep;
        }
        prep.plan.size = detection.size;
        prep.plan.layout = detection.layout;
    } else {
        prep.plan.size = chosen_size;
        // The bank-switched title is read through its banks whatever size is asked for.
        prep.plan.layout =
            detection.layout == CardLayout::bank_switched ? CardLayout::bank_switched : layout_for_size(chosen_size);
        if (detection.size != 0 && detection.size != chosen_size) {
            prep.conflict.emplace();
            prep.conflict->size_differs = true;
            prep.warnings.push_back({QT_TRANSLATE_NOOP("Zorvi", "Warning: the card reads as %1, but %2 is dumped as "
                                                                "chosen."),
                                     {size_in_kb(detection.size), size_in_kb(chosen_size)}});
        }
    }

    if (system == SystemChoice::automatic) {
        prep.plan.system = detection.system;
    } else {
        prep.plan.system = system == SystemChoice::tg16 ? CardSystem::tg16 : CardSystem::pce;
        if (detection.system_certain && detection.system != prep.plan.system) {
            if (!prep.conflict)
                prep.conflict.emplace();
            prep.conflict->system_differs = true;
            prep.warnings.push_back({QT_TRANSLATE_NOOP("Zorvi", "Warning: the card reads as a %1 card, but it is "
                                                                "dumped as a %2 card as chosen."),
                                     {QString::fromLatin1(system_name(detection.system)),
                                      QString::fromLatin1(system_name(prep.plan.system))}});
        }
    }
    if (prep.conflict) {
        prep.conflict->detected_size = detection.size;
        prep.conflict->chosen_size = chosen_size;
        prep.conflict->detected_system = detection.system;
        prep.conflict->chosen_system = prep.plan.system;
    }
    return prep;
}

DumpPreparation prepare_dump(USBPortWin* port, std::int32_t chosen_size, SystemChoice system)
{
    return plan_dump(detect_card(port), chosen_size, system);
}

} // namespace zorvi
