#include "app/settings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "card/rom_size_table.h"

Settings::Settings(QWidget* parent) : QGroupBox(tr("Settings"), parent)
{
    rom_size_label = new QLabel(tr("ROM SIZE:"), this);
    rom_size_combo = new QComboBox(this);
    // The row labels are sizes, shown as they stand.
    for (const zorvi::RomSizeEntry& row : zorvi::rom_size_table)
        rom_size_combo->addItem(row.size == 0 ? tr("AUTO DETECT") : QString::fromLatin1(row.label));
    rom_size_combo->setCurrentIndex(0);

    // PC Engine order, or a US TurboGrafx-16 card (bytes stored bit-reversed). Detection shows
    // what it found; a user's pick overrides it for the dumps that follow.
    sys_type_label = new QLabel(tr("SYS TYPE:"), this);
    sys_type_combo = new QComboBox(this);
    sys_type_combo->addItem(tr("PCE"));
    sys_type_combo->addItem(tr("TG16"));
    sys_type_combo->setCurrentIndex(0);

    auto* labels = new QVBoxLayout;
    labels->addWidget(rom_size_label);
    labels->addWidget(sys_type_label);
    auto* choices = new QVBoxLayout;
    choices->addWidget(rom_size_combo);
    choices->addWidget(sys_type_combo);
    auto* row = new QHBoxLayout;
    row->addLayout(labels);
    row->addLayout(choices);
    auto* box_layout = new QVBoxLayout(this);
    box_layout->addLayout(row);

    rom_size = 0;

    connect(rom_size_combo, &QComboBox::activated, this, [this](int rom_nr) {
        size_by_hand = rom_nr != 0;
        setRomSize(rom_nr);
    });
    connect(sys_type_combo, &QComboBox::activated, this, [this] { system_by_hand = true; });
}

void Settings::setSystem(zorvi::CardSystem system)
{
    sys_type_combo->setCurrentIndex(system == zorvi::CardSystem::tg16 ? 1 : 0);
    system_by_hand = false;
}

zorvi::SystemChoice Settings::system_choice() const
{
    if (!system_by_hand)
        return zorvi::SystemChoice::automatic;
    return sys_type_combo->currentIndex() == 1 ? zorvi::SystemChoice::tg16 : zorvi::SystemChoice::pce;
}

void Settings::setRomSize(int rom_nr)
{
    // Taken as unsigned, a negative position is as far out of the table as one above it.
    if (static_cast<unsigned>(rom_nr) >= zorvi::rom_size_table.size())
        rom_size = 0;
    else
        rom_size = zorvi::rom_size_table[static_cast<unsigned>(rom_nr)].size;
}

void Settings::showDetectedSize(int bytes)
{
    setRomSizeBytes(bytes);
    size_by_hand = false;
}

void Settings::resetToAutomatic()
{
    showDetectedSize(0);
    sys_type_combo->setCurrentIndex(0);
    system_by_hand = false;
}

void Settings::setRomSizeBytes(int bytes)
{
    for (const zorvi::RomSizeEntry& row : zorvi::rom_size_table) {
        if (row.size == bytes) {
            size_by_hand = bytes != 0;
            setRomSize(row.index);
            // Set from code, so activated() is not emitted and setRomSize does not run twice.
            rom_size_combo->setCurrentIndex(row.index);
            return;
        }
    }
}
