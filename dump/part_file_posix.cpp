#include "dump/part_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace zorvi {

namespace {

constexpr const char* part_suffix = ".part";

// What the system said about the last call that failed.
QString system_error()
{
    return QString::fromUtf8(std::strerror(errno));
}

Result cannot_create(const std::string& path)
{
    return failed(Outcome::file_write_error,
                  {QT_TRANSLATE_NOOP("Zorvi", "cannot create %1: %2"), {qtext(path), system_error()}});
}

// rename(2) that never replaces an existing file. Where the file system cannot do that in one
// step, a hard link does it: link() fails on an existing name.
int rename_no_replace(const char* from, const char* to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    if (::link(from, to) != 0)
        return -1;
    ::unlink(from);
    return 0;
}

// pread or pwrite of all `size` bytes: a short transfer goes on where it stopped, an interrupted
// one is tried again; false on an error or at the end of the file.
template <typename Transfer, typename Bytes>
bool whole_transfer(Transfer transfer, int fd, Bytes* data, std::size_t size, std::int64_t offset)
{
    while (size > 0) {
        const ssize_t n = transfer(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file in the folder of `near`, locked, under a name nobody else uses; its name in *path.
int locked_scratch_file(const std::string& near, std::string* path)
{
    const std::string folder = std::filesystem::path(near).parent_path().string();
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.zorvi-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return -1;
    }
    *path = name.data();
    return fd;
}

// A new file made with mkostemp gets mode 0600; a dump is an ordinary file.
void make_ordinary(int fd)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

} // namespace

long longest_name_in(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? longest : 255;
}

int folder_write_trouble(const std::string& folder)
{
    return ::access(folder.c_str(), W_OK) == 0 ? 0 : errno;
}

PartFile::~PartFile()
{
    close_fd();
}

void PartFile::close_fd()
{
    if (static_cast<int>(handle_) >= 0)
        ::close(static_cast<int>(handle_));
    handle_ = -1;
}

Result PartFile::create_for(const std::string& final_path)
{
    close_fd();
    path_.clear();
    const std::string part = part_path_for(final_path);
    const Result busy = in_use(final_path, part);

    // The part file is made under a scratch name and locked there, then given its name: no
    // one can find it under that name unlocked.
    std::string scratch;
    const int fd = locked_scratch_file(part, &scratch);
    if (fd < 0)
        return cannot_create(part);
    make_ordinary(fd);
    const auto give_up = [&](Result why) {
        ::close(fd);
        ::unlink(scratch.c_str());
        return why;
    };

    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::link(scratch.c_str(), part.c_str()) == 0) {
            ::unlink(scratch.c_str());
            handle_ = fd;
            path_ = part;
            return success();
        }
        if (errno != EEXIST)
            return give_up(cannot_create(part));

        // A part file is there. Held locked: another dump is writing it. Not locked: left by a
        // run that ended without cleaning up, and replaced, once it is sure to be the file
        // under the name (another dump may have replaced it meanwhile).
        const int old = ::open(part.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (old < 0) {
            if (errno == ENOENT)
                continue; // gone meanwhile: try again
            return give_up(failed(Outcome::file_write_error,
                                  {QT_TRANSLATE_NOOP("Zorvi", "cannot open %1: %2"), {qtext(part), system_error()}}));
        }
        if (::flock(old, LOCK_EX | LOCK_NB) != 0) {
            ::close(old);
            return give_up(busy);
        }
        struct stat held {};
        struct stat named {};
        const bool still_there =
            ::fstat(old, &held) == 0 && ::stat(part.c_str(), &named) == 0 && same_file(held, named);
        if (still_there && ::rename(scratch.c_str(), part.c_str()) == 0) {
            ::close(old);
            handle_ = fd;
            path_ = part;
            return success();
        }
        ::close(old);
    }
    return give_up(busy);
}

Result PartFile::create_in(const std::string& folder)
{
    close_fd();
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/dump-XXXXXX.pce" + part_suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), static_cast<int>(std::strlen(".pce") + std::strlen(part_suffix)), O_CLOEXEC);
    if (fd < 0)
        return failed(Outcome::file_write_error,
                      {QT_TRANSLATE_NOOP("Zorvi", "cannot create a file in %1: %2"), {qtext(folder), system_error()}});
    // Locked like every part file, so that no other dump takes it for one left by a crash.
    ::flock(fd, LOCK_EX | LOCK_NB);
    make_ordinary(fd);
    handle_ = fd;
    path_ = name.data();
    return success();
}

Result PartFile::write_at(std::int64_t offset, const unsigned char* data, std::size_t size)
{
    errno = 0;
    if (whole_transfer(::pwrite, static_cast<int>(handle_), data, size, offset))
        return success();
    return failed(Outcome::file_write_error, io_error(errno != 0 ? errno : EIO));
}

Result PartFile::read_at(std::int64_t offset, unsigned char* data, std::size_t size)
{
    errno = 0;
    if (whole_transfer(::pread, static_cast<int>(handle_), data, size, offset))
        return success();
    // A file that ends before `size` bytes is short of what was written to it: an input/output error.
    const int error = errno != 0 ? errno : EIO;
    return failed(Outcome::file_read_error, {QT_TRANSLATE_NOOP("Zorvi", "cannot read %1: %2"),
                                             {qtext(path_), QString::fromUtf8(std::strerror(error))}});
}

Message PartFile::io_error(int error) const
{
    if (error == ENOSPC || error == EDQUOT) {
        std::string folder = std::filesystem::path(path_).parent_path().string();
        if (folder.empty())
            folder = ".";
        const bool quota = error == EDQUOT;
        struct statvfs disk {};
        if (::statvfs(folder.c_str(), &disk) != 0)
            return no_room(quota, folder, std::nullopt);
        return no_room(quota, folder, static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize);
    }
    return {QT_TRANSLATE_NOOP("Zorvi", "cannot write %1: %2"), {qtext(path_), QString::fromUtf8(std::strerror(error))}};
}

std::optional<PartFile::Identity> PartFile::identity_of(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

Result PartFile::commit(const std::string& final_path, bool replace, std::optional<Identity> replaceable,
                        std::time_t started)
{
    // The data must be on the disk before the name says the file is complete.
    if (::fsync(static_cast<int>(handle_)) != 0) {
        const int error = errno;
        close_fd();
        return failed(Outcome::file_write_error, io_error(error));
    }
    // Renamed while still open, so still locked: no other dump can take the part meanwhile.
    int renamed = 0;
    struct stat there {};
    if (!replace || ::lstat(final_path.c_str(), &there) != 0) {
        renamed = rename_no_replace(path_.c_str(), final_path.c_str());
    } else {
        const bool may_replace = replaceable ? there.st_dev == replaceable->device && there.st_ino == replaceable->inode
                                             : there.st_mtime < started;
        if (!may_replace)
            return written_meanwhile(final_path);
        renamed = std::rename(path_.c_str(), final_path.c_str());
    }
    if (renamed != 0)
        return rename_failure(final_path, errno == EEXIST, system_error());
    // The bytes are on the disk under their name; closing can no longer lose them.
    close_fd();
    path_.clear();
    return success();
}

Result PartFile::rename_to(const std::string& new_path)
{
    // A hard link never replaces a name that is there.
    if (::link(path_.c_str(), new_path.c_str()) != 0)
        return rename_failure(new_path, errno == EEXIST, system_error());
    ::unlink(path_.c_str());
    path_ = new_path;
    return success();
}

void PartFile::discard()
{
    close_fd();
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

} // namespace zorvi
