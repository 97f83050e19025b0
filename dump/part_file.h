#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "device/result.h"

namespace zorvi {

// A file being written under a name of its own (NAME.part beside NAME) and put under its real
// name only once it is complete, so that a failed or cancelled run never leaves a file that
// looks finished, and never destroys the one it was to replace.
//
// One dump per target: the part file only ever appears under its name already holding an
// exclusive hold (an advisory flock on POSIX systems; on Windows the file is open with no sharing),
// which it keeps until it has been renamed. A second dump to the same
// NAME finds the lock and gives up at once. A part file that nobody holds locked was left by a
// run that crashed or was killed: it is worth nothing (the run that wrote it could not vouch for
// any of its bytes), so a new dump replaces it.
class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    // Closes the file and leaves it on disk under its part name.
    ~PartFile();

    // Every call that can fail says how in one Result. Its outcome tells the two kinds apart:
    // `file_open_error` when the name is held by someone else and was left alone (another dump
    // writes the part file; at the commit, a file the dump may not replace is there), so another
    // name may be tried; `file_write_error` (`file_read_error` for read_at) when the folder or the
    // disk would not do what was asked. The reason says which, in the user's words: "the disk is
    // full: N bytes free on FOLDER" where it is, else what the system said.

    // Creates the part file for `final_path`, locked: "NAME.part", or a shorter name in the same
    // folder when that would be too long for the file system.
    Result create_for(const std::string& final_path);
    // Creates a locked part file of a fresh name in `folder`, for a file named only at the end.
    Result create_in(const std::string& folder);

    Result write_at(std::int64_t offset, const unsigned char* data, std::size_t size);
    Result read_at(std::int64_t offset, unsigned char* data, std::size_t size);

    // The identity of what `final_path` names now (nothing when it names nothing), so that the
    // rename at the end replaces only the file that was there when the dump began.
    struct Identity {
        std::uint64_t device = 0; // the file system (volume)
        std::uint64_t inode = 0;  // the file within it
    };
    static std::optional<Identity> identity_of(const std::string& path);

    // Writes the file out to the disk and renames it onto `final_path`, then closes it. With
    // `replace` an existing file there is replaced only if it is `replaceable` (the file seen
    // when the dump began), or, when that is not known, older than `started`; any other file
    // there stays, and so does the part.
    Result commit(const std::string& final_path, bool replace, std::optional<Identity> replaceable,
                  std::time_t started);
    // Gives the open part file another name in its folder, never replacing a file there: a
    // file_open_error when the name is taken, file_write_error when the rename fails otherwise.
    Result rename_to(const std::string& new_path);
    // Whether the file at `other` holds the same bytes as the part file, read through the part's
    // own handle (on Windows no one else may open it).
    bool same_content_as(const std::string& other);
    // Closes and deletes the part file (a run that wrote nothing worth keeping).
    void discard();

    const std::string& path() const { return path_; }
    bool is_open() const { return handle_ != -1; }

private:
    void close_fd();
    // Why the last write, read or sync failed (the system's error number `error`).
    Message io_error(int error) const;

    // Failures in the same words on every system (part_file.cpp); `why` is the system's reason.
    static Result in_use(const std::string& final_path, const std::string& part);
    static Result written_meanwhile(const std::string& final_path);
    Result rename_failure(const std::string& new_path, bool name_taken, const QString& why) const;
    // A full disk or a used-up quota on `folder`, with the bytes still free there when known.
    static Message no_room(bool quota, const std::string& folder, std::optional<unsigned long long> free_bytes);

    // The open file: a file descriptor on POSIX systems, a HANDLE on Windows; -1 when closed.
    std::intptr_t handle_ = -1;
    std::string path_;
};

// Why no file can be made in `folder`, as an errno value (EACCES, EROFS, ENOSPC ...); 0 when
// nothing keeps it from being written there.
int folder_write_trouble(const std::string& folder);

// The longest file name the folder of `path` takes.
long longest_name_in(const std::string& path);

// The part file's name for `final_path`: NAME.part, or, where that would be longer than the
// folder allows a name to be, the start of NAME, a checksum of the whole name and ".part".
std::string part_path_for(const std::string& final_path);

} // namespace zorvi
