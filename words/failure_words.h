#pragma once

#include <cstdint>

#include <QString>

#include "card/cart_info_command.h"
#include "device/result.h"

namespace zorvi {

// What kind of trouble ended an operation, as far as the user's next step goes.
enum class FailureKind {
    none,          // it worked
    no_reader,     // the reader could not be opened: not plugged in, no access, busy
    silent_reader, // it opened but did not answer, or stopped answering
    unplugged,     // it left the bus while in use
    no_card,       // the slot is empty
    loose_card,    // the card reads differently from one read to the next
    disk_full,     // the file could not be written: no space left, or the quota is used up
    no_access,     // the folder may not be written to by this user
    no_folder,     // the folder the file is to go in does not exist
    read_only,     // the folder is on a disk mounted read-only
    bad_name,      // the file's name is one the system or the disk cannot hold
    disk,          // the file could not be written for another reason (an I/O error, say)
    choice,        // the size or system chosen by hand is not the card's
    canceled,      // the user stopped it
    other,
};

// The outcome's kind when nothing more is known about it.
FailureKind failure_kind_of_result(Outcome outcome);
// The kind of a file's trouble from the system's error number (errno): disk_full, no_access,
// no_folder, read_only, bad_name, else disk.
FailureKind failure_kind_of_file_error(int error_number);

// The result's own reason, else the outcome's general one (empty when there is nothing to add).
Message reason_or_fallback(const Result& result);

// What to do next, in plain words and the user's language: "Clean the card's contacts and read again."
QString next_step(FailureKind kind);
// The same, where the operation left a part file of `part_bytes` (0: none) at `part_file`: after
// a full disk, that part takes some of the space, and deleting it gives that back.
QString next_step(FailureKind kind, const QString& part_file, std::uintmax_t part_bytes);

// Why Cart Info found nothing to tell, and what to do: kind none when it told.
struct InfoTrouble {
    const char* result = "success"; // the JSON "result": a result word, "no_card" or "unstable_card"
    FailureKind kind = FailureKind::none;
    Message reason;
};
InfoTrouble cart_info_trouble(const CartInfoReport& report);

} // namespace zorvi
