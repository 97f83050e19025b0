#pragma once

#include <QString>

#include "words/verdict_text.h"

namespace zorvi {

// What kind of trouble ended an operation, as far as the user's next step goes.
enum class FailureKind {
    none,          // it worked
    no_reader,     // the reader could not be opened: not plugged in, no access, busy
    silent_reader, // it opened but did not answer, stopped answering or was unplugged
    no_card,       // the slot is empty
    loose_card,    // the card reads differently from one read to the next
    disk,          // the file could not be written: a full disk, no access to the folder
    choice,        // the size or system chosen by hand is not the card's
    canceled,      // the user stopped it
    other,
};

// The result code's kind when nothing more is known about it.
FailureKind failure_kind_of_result(int result);

// A reason for a result code when the operation gave none ("" when there is nothing to add).
QString fallback_reason(int result, const TranslateText& translate = {});

// What to do next, in plain words: "Clean the card's contacts and read again."
QString next_step(FailureKind kind, const TranslateText& translate = {});

} // namespace zorvi
