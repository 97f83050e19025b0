#pragma once

#include <cstdint>

#include <QGroupBox>

#include "dump/dump_plan.h"

class QComboBox;
class QLabel;

// The box where the user picks how many bytes a dump reads (one of the ROM size table's rows;
// 0 bytes = automatic detection) and sees the system type. Read ROM copies `rom_size` when it
// starts a dump; Cart Info preselects the size of the card it identified.
class Settings : public QGroupBox {
    Q_OBJECT
public:
    explicit Settings(QWidget* parent = nullptr);

    // Chooses the row whose size is `bytes`, as the user does by hand: both as `rom_size` and
    // as the shown item. A size that no row has changes nothing.
    void setRomSizeBytes(int bytes);
    // Shows the size detection found for the card in the slot. It is that card's only: a dump
    // takes it as automatic, so the next card is measured anew.
    void showDetectedSize(int bytes);
    // Both choices back to automatic (AUTO DETECT, and the system as detected): after a result,
    // so the next card is read as it is.
    void resetToAutomatic();
    // The size a dump is asked for: the one chosen by hand, or 0 (automatic) when the shown item
    // was last set by detection.
    std::int32_t size_choice() const { return size_by_hand ? rom_size : 0; }

    // Shows `system` as detected (not as a choice of the user's).
    void setSystem(zorvi::CardSystem system);
    // The system a dump uses: the one the user picked by hand, or automatic (the detected one)
    // when the shown item was last set by detection.
    zorvi::SystemChoice system_choice() const;

    QComboBox* rom_size_choice() const { return rom_size_combo; }
    QComboBox* sys_type_choice() const { return sys_type_combo; }

    // The selected ROM size in bytes; 0 stands for automatic detection.
    std::int32_t rom_size = 0;

public slots:
    // `rom_nr` is a position in the ROM size combo box; anything outside the table means
    // automatic detection. The combo box is left as it is.
    void setRomSize(int rom_nr);

private:
    bool system_by_hand = false;
    bool size_by_hand = false;
    QLabel* rom_size_label;
    QComboBox* rom_size_combo;
    QLabel* sys_type_label;
    QComboBox* sys_type_combo;
};
