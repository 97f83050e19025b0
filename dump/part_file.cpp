#include "dump/part_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zorvi {

namespace {

constexpr const char* part_suffix = ".part";

bool fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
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

} // namespace

PartFile::~PartFile()
{
    close_fd();
}

void PartFile::close_fd()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool PartFile::create_for(const std::string& final_path, std::string* error)
{
    close_fd();
    path_ = final_path + part_suffix;
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0 || fail(error, "cannot create " + path_);
}

bool PartFile::create_in(const std::string& folder, std::string* error)
{
    close_fd();
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/dump-XXXXXX.pce" + part_suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemps(name.data(), static_cast<int>(std::strlen(".pce") + std::strlen(part_suffix)), O_CLOEXEC);
    if (fd_ < 0)
        return fail(error, "cannot create a file in " + folder);
    // mkostemps makes the file readable by its owner only; a dump is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
    path_ = name.data();
    return true;
}

bool PartFile::write_at(std::int64_t offset, const unsigned char* data, std::size_t size)
{
    return whole_transfer(::pwrite, fd_, data, size, offset);
}

bool PartFile::read_at(std::int64_t offset, unsigned char* data, std::size_t size)
{
    return whole_transfer(::pread, fd_, data, size, offset);
}

PartFile::Commit PartFile::commit(const std::string& final_path, bool replace, std::string* error)
{
    // The data must be on the disk before the name says the file is complete. A commit tried
    // again under another name finds the file written out and closed already.
    if (fd_ >= 0) {
        if (::fsync(fd_) != 0) {
            fail(error, "cannot write " + path_);
            close_fd();
            return Commit::failed;
        }
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            fail(error, "cannot write " + path_);
            return Commit::failed;
        }
    }
    const int renamed = replace ? std::rename(path_.c_str(), final_path.c_str())
                                : rename_no_replace(path_.c_str(), final_path.c_str());
    if (renamed != 0) {
        if (errno == EEXIST) {
            if (error)
                *error = final_path + " already exists";
            return Commit::exists;
        }
        fail(error, "cannot rename " + path_ + " to " + final_path);
        return Commit::failed;
    }
    path_.clear();
    return Commit::done;
}

void PartFile::discard()
{
    close_fd();
    if (!path_.empty())
        ::unlink(path_.c_str());
    path_.clear();
}

} // namespace zorvi
