#include "words/failure_words.h"

#include <cerrno>

#include <QtCore/qcoreapplication.h>

namespace zorvi {

namespace {

// A reason for an outcome when the operation gave none.
Message fallback_reason(Outcome outcome)
{
    switch (outcome) {
    case Outcome::timeout: return {QT_TRANSLATE_NOOP("Zorvi", "The reader stopped answering, or was unplugged."), {}};
    case Outcome::send_error:
        return {QT_TRANSLATE_NOOP("Zorvi", "The command could not be sent: the reader was unplugged, or its "
                                           "cable is loose."),
                {}};
    case Outcome::device_open_error: return {QT_TRANSLATE_NOOP("Zorvi", "The reader could not be opened."), {}};
    default: return {};
    }
}

} // namespace

FailureKind failure_kind_of_result(Outcome outcome)
{
    switch (outcome) {
    case Outcome::success: return FailureKind::none;
    case Outcome::canceled: return FailureKind::canceled;
    case Outcome::device_open_error: return FailureKind::no_reader;
    case Outcome::timeout:
    case Outcome::send_error: return FailureKind::silent_reader;
    case Outcome::file_open_error:
    case Outcome::file_write_error:
    case Outcome::file_read_error: return FailureKind::disk;
    case Outcome::failure:
    case Outcome::bad_file_size: return FailureKind::other;
    }
    return FailureKind::other;
}

FailureKind failure_kind_of_file_error(int error_number)
{
    switch (error_number) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FailureKind::disk_full;
    case EACCES:
    case EPERM: return FailureKind::no_access;
    case ENOENT:
    case ENOTDIR: return FailureKind::no_folder;
    case EROFS: return FailureKind::read_only;
    // A name the disk refuses (":" on a FAT memory card, say), or one too long for it.
    case EINVAL:
    case ENAMETOOLONG: return FailureKind::bad_name;
    default: return FailureKind::disk;
    }
}

Message reason_or_fallback(const Result& result)
{
    if (!result.reason.empty() || result.ok())
        return result.reason;
    return fallback_reason(result.outcome);
}

QString next_step(FailureKind kind)
{
    const char* text = nullptr;
    switch (kind) {
    case FailureKind::none: return {};
    case FailureKind::no_reader:
        text = QT_TRANSLATE_NOOP("Zorvi", "Plug the reader in (and check that you may use it: the udev rule or "
                                          "the dialout group), then try again.");
        break;
    case FailureKind::silent_reader:
        text = QT_TRANSLATE_NOOP("Zorvi", "Check the reader's cable, unplug the reader and plug it in again, "
                                          "then try again.");
        break;
    case FailureKind::no_card:
        text = QT_TRANSLATE_NOOP("Zorvi", "Insert a card, pushed fully into the slot, and try again.");
        break;
    case FailureKind::loose_card: text = QT_TRANSLATE_NOOP("Zorvi", "Clean the card's contacts and read again."); break;
    case FailureKind::unplugged:
        text = QT_TRANSLATE_NOOP("Zorvi", "Plug the reader in again, wait a moment, then read again.");
        break;
    case FailureKind::disk_full:
        text = QT_TRANSLATE_NOOP("Zorvi", "Free some space on the disk or choose another folder, then read "
                                          "again.");
        break;
    case FailureKind::no_access:
        text = QT_TRANSLATE_NOOP("Zorvi", "Choose a folder you may write to (your home folder, say), or ask "
                                          "for write access to this one, then read again.");
        break;
    case FailureKind::no_folder:
        text = QT_TRANSLATE_NOOP("Zorvi", "Check the folder's name, or create the folder, then read again.");
        break;
    case FailureKind::read_only:
        text = QT_TRANSLATE_NOOP("Zorvi", "This disk is read-only: choose a folder on another disk, then read "
                                          "again.");
        break;
    case FailureKind::bad_name:
        text = QT_TRANSLATE_NOOP("Zorvi", "Choose another name for the file, then read again.");
        break;
    case FailureKind::disk:
        text = QT_TRANSLATE_NOOP("Zorvi", "Check the disk (it may be failing or unplugged), or choose "
                                          "another folder, then read again.");
        break;
    case FailureKind::choice:
        text = QT_TRANSLATE_NOOP("Zorvi", "Set ROM SIZE and SYS TYPE back to automatic, or confirm the choice, "
                                          "and read again.");
        break;
    case FailureKind::canceled:
        text = QT_TRANSLATE_NOOP("Zorvi", "Nothing was finished; read again when you are ready.");
        break;
    case FailureKind::other:
        text = QT_TRANSLATE_NOOP("Zorvi", "Read again; if it fails the same way, unplug the reader and plug it "
                                          "in again.");
        break;
    }
    return message_text({text, {}});
}

QString next_step(FailureKind kind, const QString& part_file, std::uintmax_t part_bytes)
{
    if (kind != FailureKind::disk_full || part_file.isEmpty() || part_bytes == 0)
        return next_step(kind);
    return message_text({QT_TRANSLATE_NOOP("Zorvi", "What the failed dump read, %1 (%2 bytes), takes up part of "
                                                    "the full disk: deleting it frees that space. Free some more "
                                                    "space or choose another folder, then read again."),
                         {part_file, QString::number(part_bytes)}});
}

InfoTrouble cart_info_trouble(const CartInfoReport& report)
{
    InfoTrouble t;
    if (!report.result.ok()) {
        t.result = result_word(report.result.outcome);
        t.kind = failure_kind_of_result(report.result.outcome);
        if (report.result.outcome != Outcome::device_open_error && !report.device)
            t.kind = FailureKind::silent_reader; // it opened, but gave no answer
        t.reason = reason_or_fallback(report.result);
        if (t.reason.empty() && !report.device)
            t.reason = {QT_TRANSLATE_NOOP("Zorvi", "The reader did not answer."), {}};
        return t;
    }
    // Card facts from an empty slot, a floating bus or a card that reads differently each time
    // are no facts: the problem line says which.
    if (report.detection && report.detection->problem()) {
        t.result = report.detection->present ? "unstable_card" : "no_card";
        t.kind = report.detection->present ? FailureKind::loose_card : FailureKind::no_card;
        t.reason = *report.detection->problem();
    }
    return t;
}

} // namespace zorvi
