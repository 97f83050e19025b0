#include "words/dump_words.h"

#include <QtCore/qcoreapplication.h>

namespace zorvi {

Message second_reading_line(SecondReading reading, int reread_blocks)
{
    switch (reading) {
    case SecondReading::not_needed: return {QT_TRANSLATE_NOOP("Zorvi", "Second reading: not needed (verified)"), {}};
    case SecondReading::skipped: return {QT_TRANSLATE_NOOP("Zorvi", "Second reading: skipped (--no-verify)"), {}};
    case SecondReading::passed: break;
    }
    return {QT_TRANSLATE_NOOP("Zorvi", "Second reading: done, %1 block(s) needed re-reading"),
            {QString::number(reread_blocks)}};
}

QString taken_name_line(bool already_there, const QString& file, const QString& taken_name)
{
    if (already_there)
        return message_text({QT_TRANSLATE_NOOP("Zorvi", "Already there, identical: %1"), {file}});
    if (taken_name.isEmpty())
        return {};
    return message_text(
        {QT_TRANSLATE_NOOP("Zorvi", "%1 holds another file; it was left as it is, and the new dump is %2"),
         {taken_name, file}});
}

QString incomplete_line(bool backup_ram, const QString& part_file)
{
    return message_text({backup_ram ? QT_TRANSLATE_NOOP("Zorvi", "The copy is incomplete; what was read is in %1")
                                    : QT_TRANSLATE_NOOP("Zorvi", "The dump is incomplete; what was read is in %1"),
                         {part_file}});
}

const char* system_name(CardSystem system)
{
    return system == CardSystem::tg16 ? QT_TRANSLATE_NOOP("Zorvi", "TurboGrafx-16 (US)")
                                      : QT_TRANSLATE_NOOP("Zorvi", "PC Engine");
}

QString card_reads_as(std::int32_t size, CardSystem system)
{
    const QString card_size = size ? size_in_kb(size) + QLatin1Char(' ') : QString();
    return message_text(
        {QT_TRANSLATE_NOOP("Zorvi", "%1%2 card"), {card_size, message_text({system_name(system), {}})}});
}

QString chosen_against_card(std::int32_t chosen_size, std::optional<CardSystem> chosen_system)
{
    QStringList chosen;
    if (chosen_size)
        chosen << size_in_kb(chosen_size);
    if (chosen_system)
        chosen << message_text(
            {QT_TRANSLATE_NOOP("Zorvi", "as a %1 card"), {message_text({system_name(*chosen_system), {}})}});
    return chosen.join(QLatin1Char(' '));
}

QString speed_and_time_left(std::int64_t done, std::int64_t total, double seconds_elapsed)
{
    if (seconds_elapsed < 1.0 || done <= 0 || total < done)
        return {};
    const double kib_per_second = static_cast<double>(done) / 1024.0 / seconds_elapsed;
    const auto left = static_cast<std::int64_t>(static_cast<double>(total - done) / 1024.0 / kib_per_second + 0.5);
    return message_text({QT_TRANSLATE_NOOP("Zorvi", "%1 KiB/s  %2:%3 left"),
                         {QString::number(kib_per_second, 'f', 1), QString::number(left / 60),
                          QStringLiteral("%1").arg(left % 60, 2, 10, QLatin1Char('0'))}});
}

Message into_folder_start_line(std::int32_t size, const QString& folder)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "Reading %1 bytes from the card into the folder %2: the file is named after "
                                       "the card once it is read."),
            {QString::number(size), folder}};
}

Message tennokoe_bank_line(int saves)
{
    return {QT_TRANSLATE_NOOP("Zorvi", "This card is a Tennokoe Bank: its backup RAM holds %1 save(s) in four banks. "
                                       "zorvi-dump bram list lists them."),
            {QString::number(saves)}};
}

} // namespace zorvi
