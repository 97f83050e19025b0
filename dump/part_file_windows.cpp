#include "dump/part_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include <windows.h>

#include "device/system_text_windows.h"

namespace zorvi {

namespace {

// On Windows the part file is held by opening it with no sharing: while this program has it open
// no other program (another dump among them) can open it, and a part file that can be opened is
// one nobody holds, left by a run that ended without cleaning up.
constexpr DWORD part_access = GENERIC_READ | GENERIC_WRITE | DELETE;

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's winerror.h does not name.
constexpr DWORD disk_quota_exceeded = 1295;

HANDLE as_handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

QString system_error(DWORD error = GetLastError())
{
    return windows_error_text(error);
}

Result cannot_create(const std::string& path, DWORD error = GetLastError())
{
    return failed(Outcome::file_write_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "cannot create %1: %2"), {qtext(path), system_error(error)}});
}

HANDLE open_held(const std::string& path, DWORD disposition)
{
    return CreateFileW(wide_text(path).c_str(), part_access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Renames the open file `file` to `to`; replaces a file there only with `replace`.
bool rename_open_file(HANDLE file, const std::string& to, bool replace)
{
    std::error_code ignored;
    const std::wstring target = std::filesystem::absolute(std::filesystem::path(wide_text(to)), ignored).wstring();
    const std::size_t name_bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, target.c_str(), name_bytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

bool name_taken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// The error numbers the rest of the program tells file troubles apart by.
int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    default: return EIO;
    }
}

} // namespace

long longest_name_in(const std::string&)
{
    // NTFS, FAT32 with long names and exFAT all take 255 characters in a name.
    return 255;
}

int folder_write_trouble(const std::string& folder)
{
    // Windows has no call that says whether a folder takes new files (its read-only mark on a
    // folder means something else): a file made and removed at once says it.
    std::random_device random;
    const std::wstring name =
        (std::filesystem::path(wide_text(folder)) / (L".zorvi-probe-" + std::to_wstring(random()))).wstring();
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return errno_of(GetLastError());
    CloseHandle(file);
    return 0;
}

PartFile::~PartFile()
{
    close_fd();
}

void PartFile::close_fd()
{
    if (handle_ != -1)
        CloseHandle(as_handle(handle_));
    handle_ = -1;
}

Result PartFile::create_for(const std::string& final_path)
{
    close_fd();
    path_.clear();
    const std::string part = part_path_for(final_path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        HANDLE file = open_held(part, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            path_ = part;
            return success();
        }
        if (!name_taken(GetLastError()))
            return cannot_create(part);

        // A part file is there. Open in another program: another dump is writing it. Free: left by
        // a run that ended without cleaning up; now held here, it starts again empty.
        file = open_held(part, OPEN_EXISTING);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND)
                continue; // gone meanwhile: try again
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return in_use(final_path, part);
            return failed(Outcome::file_write_error,
                          {QT_TRANSLATE_NOOP("Zorvi", "cannot open %1: %2"), {qtext(part), system_error(error)}});
        }
        if (SetEndOfFile(file) == 0) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return cannot_create(part, error);
        }
        handle_ = reinterpret_cast<std::intptr_t>(file);
        path_ = part;
        return success();
    }
    return cannot_create(part);
}

Result PartFile::create_in(const std::string& folder)
{
    close_fd();
    const std::string where = folder.empty() ? std::string(".") : folder;
    std::random_device random;
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100 && name_taken(error); ++attempt) {
        std::string name = "dump-";
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const std::string path = utf8_text((std::filesystem::path(wide_text(where)) / (name + ".pce.part")).wstring());
        const HANDLE file = open_held(path, CREATE_NEW);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = reinterpret_cast<std::intptr_t>(file);
            path_ = path;
            return success();
        }
        error = GetLastError();
    }
    return failed(Outcome::file_write_error, {QT_TRANSLATE_NOOP("Zorvi", "cannot create a file in %1: %2"),
                                              {qtext(folder), system_error(error)}});
}

namespace {

// ReadFile or WriteFile of all `size` bytes at `offset`: a short transfer goes on where it
// stopped; the error code, or 0 when all went. A read that meets the end of the file is
// ERROR_HANDLE_EOF.
template <typename Call, typename Bytes>
DWORD whole_transfer(Call call, HANDLE file, Bytes* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD done = 0;
        if (call(file, data, chunk, &done, &at) == 0)
            return GetLastError();
        if (done == 0)
            return ERROR_HANDLE_EOF;
        data += done;
        offset += done;
        size -= done;
    }
    return 0;
}

} // namespace

Result PartFile::write_at(std::int64_t offset, const unsigned char* data, std::size_t size)
{
    const DWORD error = whole_transfer(WriteFile, as_handle(handle_), data, size, offset);
    if (error == 0)
        return success();
    return failed(Outcome::file_write_error, io_error(static_cast<int>(error)));
}

Result PartFile::read_at(std::int64_t offset, unsigned char* data, std::size_t size)
{
    const DWORD error = whole_transfer(ReadFile, as_handle(handle_), data, size, offset);
    if (error == 0)
        return success();
    return failed(Outcome::file_read_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "cannot read %1: %2"), {qtext(path_), system_error(error)}});
}

Message PartFile::io_error(int error) const
{
    const auto code = static_cast<DWORD>(error);
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL || code == disk_quota_exceeded) {
        const std::wstring parent = std::filesystem::path(wide_text(path_)).parent_path().wstring();
        const std::string folder = parent.empty() ? std::string(".") : utf8_text(parent);
        const bool quota = code == disk_quota_exceeded;
        ULARGE_INTEGER free_to_caller{};
        if (GetDiskFreeSpaceExW(wide_text(folder).c_str(), &free_to_caller, nullptr, nullptr) == 0)
            return no_room(quota, folder, std::nullopt);
        return no_room(quota, folder, free_to_caller.QuadPart);
    }
    return {QT_TRANSLATE_NOOP("Zorvi", "cannot write %1: %2"), {qtext(path_), system_error(code)}};
}

namespace {

struct Seen {
    PartFile::Identity identity;
    std::time_t modified = 0;
};

std::optional<Seen> look_at(const std::string& path)
{
    // Opened for nothing but its identity, sharing everything: a file in use elsewhere is still seen.
    const HANDLE file = CreateFileW(wide_text(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    Seen seen;
    seen.identity.device = info.dwVolumeSerialNumber;
    seen.identity.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    // FILETIME counts 100 ns steps from 1601; time_t seconds from 1970.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    seen.modified = static_cast<std::time_t>(ticks / 10'000'000ULL) - 11'644'473'600LL;
    return seen;
}

} // namespace

std::optional<PartFile::Identity> PartFile::identity_of(const std::string& path)
{
    const std::optional<Seen> seen = look_at(path);
    if (!seen)
        return std::nullopt;
    return seen->identity;
}

Result PartFile::commit(const std::string& final_path, bool replace, std::optional<Identity> replaceable,
                        std::time_t started)
{
    // The data must be on the disk before the name says the file is complete.
    if (FlushFileBuffers(as_handle(handle_)) == 0) {
        const DWORD error = GetLastError();
        close_fd();
        return failed(Outcome::file_write_error, io_error(static_cast<int>(error)));
    }
    // Renamed through the open handle, so still held: no other dump can take the part meanwhile.
    const std::optional<Seen> there = replace ? look_at(final_path) : std::nullopt;
    if (there) {
        const bool may_replace = replaceable ? there->identity.device == replaceable->device &&
                                                   there->identity.inode == replaceable->inode
                                             : there->modified < started;
        if (!may_replace)
            return written_meanwhile(final_path);
    }
    if (!rename_open_file(as_handle(handle_), final_path, there.has_value())) {
        const DWORD error = GetLastError();
        return rename_failure(final_path, name_taken(error), system_error(error));
    }
    // The bytes are on the disk under their name; closing can no longer lose them.
    close_fd();
    path_.clear();
    return success();
}

Result PartFile::rename_to(const std::string& new_path)
{
    if (!rename_open_file(as_handle(handle_), new_path, false)) {
        const DWORD error = GetLastError();
        return rename_failure(new_path, name_taken(error), system_error(error));
    }
    path_ = new_path;
    return success();
}

void PartFile::discard()
{
    // Marked for deletion while still held, so that no other program opens it meanwhile.
    if (handle_ != -1) {
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        SetFileInformationByHandle(as_handle(handle_), FileDispositionInfo, &dispose, sizeof dispose);
    }
    close_fd();
    if (!path_.empty())
        DeleteFileW(wide_text(path_).c_str()); // when the mark above was not taken
    path_.clear();
}

} // namespace zorvi
