#include "words/failure_words.h"

#include <QtCore/qcoreapplication.h>

#include "device/result_codes.h"

namespace zorvi {

namespace {

QString say(const char* source, const TranslateText& translate)
{
    return translate ? translate(source) : QString::fromUtf8(source);
}

} // namespace

FailureKind failure_kind_of_result(int result)
{
    switch (result) {
    case result_success: return FailureKind::none;
    case result_canceled: return FailureKind::canceled;
    case result_device_open_error: return FailureKind::no_reader;
    case result_timeout:
    case result_send_error: return FailureKind::silent_reader;
    case result_file_open_error:
    case result_file_write_error:
    case result_file_read_error: return FailureKind::disk;
    default: return FailureKind::other;
    }
}

QString fallback_reason(int result, const TranslateText& translate)
{
    switch (result) {
    case result_timeout:
        return say(QT_TRANSLATE_NOOP("Gui", "The reader stopped answering, or was unplugged."), translate);
    case result_send_error:
        return say(QT_TRANSLATE_NOOP("Gui", "The command could not be sent: the reader was unplugged, or its "
                                            "cable is loose."),
                   translate);
    case result_device_open_error:
        return say(QT_TRANSLATE_NOOP("Gui", "The reader could not be opened."), translate);
    default: return {};
    }
}

QString next_step(FailureKind kind, const TranslateText& translate)
{
    switch (kind) {
    case FailureKind::none: return {};
    case FailureKind::no_reader:
        return say(QT_TRANSLATE_NOOP("Gui", "Plug the reader in (and check that you may use it: the udev rule or "
                                            "the dialout group), then try again."),
                   translate);
    case FailureKind::silent_reader:
        return say(QT_TRANSLATE_NOOP("Gui", "Check the reader's cable, unplug the reader and plug it in again, "
                                            "then try again."),
                   translate);
    case FailureKind::no_card:
        return say(QT_TRANSLATE_NOOP("Gui", "Insert a card, pushed fully into the slot, and try again."), translate);
    case FailureKind::loose_card:
        return say(QT_TRANSLATE_NOOP("Gui", "Clean the card's contacts and read again."), translate);
    case FailureKind::disk:
        return say(QT_TRANSLATE_NOOP("Gui", "Free some space on the disk or choose another folder, then read "
                                            "again."),
                   translate);
    case FailureKind::choice:
        return say(QT_TRANSLATE_NOOP("Gui", "Set ROM SIZE and SYS TYPE back to automatic, or confirm the choice, "
                                            "and read again."),
                   translate);
    case FailureKind::canceled:
        return say(QT_TRANSLATE_NOOP("Gui", "Nothing was finished; read again when you are ready."), translate);
    case FailureKind::other:
        return say(QT_TRANSLATE_NOOP("Gui", "Read again; if it fails the same way, unplug the reader and plug it "
                                            "in again."),
                   translate);
    }
    return {};
}

} // namespace zorvi
