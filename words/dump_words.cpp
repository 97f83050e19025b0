#include "words/dump_words.h"

#include <QtCore/qcoreapplication.h>

#include "device/result.h"

namespace zorvi {

QString second_reading_line(SecondReading reading, int reread_blocks)
{
    switch (reading) {
    case SecondReading::not_needed:
        return message_text({QT_TRANSLATE_NOOP("Zorvi", "Second reading: not needed (verified)"), {}});
    case SecondReading::skipped:
        return message_text({QT_TRANSLATE_NOOP("Zorvi", "Second reading: skipped (--no-verify)"), {}});
    case SecondReading::passed: break;
    }
    return message_text({QT_TRANSLATE_NOOP("Zorvi", "Second reading: done, %1 block(s) needed re-reading"),
                         {QString::number(reread_blocks)}});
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

} // namespace zorvi
