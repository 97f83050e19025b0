#include "words/dump_words.h"

#include <QtCore/qcoreapplication.h>

namespace zorvi {

namespace {

QString text(const TranslateText& translate, const char* source)
{
    return translate ? translate(source) : QString::fromUtf8(source);
}

} // namespace

QString second_reading_line(SecondReading reading, int reread_blocks, const TranslateText& translate)
{
    switch (reading) {
    case SecondReading::not_needed: return text(translate, QT_TRANSLATE_NOOP("Gui", "Second reading: not needed (verified)"));
    case SecondReading::skipped: return text(translate, QT_TRANSLATE_NOOP("Gui", "Second reading: skipped (--no-verify)"));
    case SecondReading::passed: break;
    }
    return text(translate, QT_TRANSLATE_NOOP("Gui", "Second reading: done, %1 block(s) needed re-reading"))
        .arg(reread_blocks);
}

QString taken_name_line(bool already_there, const QString& file, const QString& taken_name,
                        const TranslateText& translate)
{
    if (already_there)
        return text(translate, QT_TRANSLATE_NOOP("Gui", "Already there, identical: %1")).arg(file);
    if (taken_name.isEmpty())
        return {};
    return text(translate, QT_TRANSLATE_NOOP("Gui", "%1 holds another file; it was left as it is, and the new dump is %2"))
        .arg(taken_name, file);
}

} // namespace zorvi
