#pragma once

#include <cstdint>
#include <string>

namespace zorvi {

// A file being written under a name of its own (NAME.part beside NAME) and put under its real
// name only once it is complete, so that a failed or cancelled run never leaves a file that
// looks finished, and never destroys the one it was to replace.
class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    // Closes the file and leaves it on disk under its part name.
    ~PartFile();

    // Creates (or empties an earlier) `final_path` + ".part".
    bool create_for(const std::string& final_path, std::string* error);
    // Creates a part file of a fresh name in `folder`, for a file named only at the end.
    bool create_in(const std::string& folder, std::string* error);

    bool write_at(std::int64_t offset, const unsigned char* data, std::size_t size);
    bool read_at(std::int64_t offset, unsigned char* data, std::size_t size);

    enum class Commit { done, exists, failed };
    // Writes the file out to the disk, closes it and renames it onto `final_path`. An existing
    // file there is replaced only when `replace` is set; otherwise it stays and so does the part
    // (closed, under its part name), and commit may be called again with another name.
    Commit commit(const std::string& final_path, bool replace, std::string* error);
    // Closes and deletes the part file (a run that wrote nothing worth keeping).
    void discard();

    const std::string& path() const { return path_; }
    bool is_open() const { return fd_ >= 0; }

private:
    void close_fd();

    int fd_ = -1;
    std::string path_;
};

} // namespace zorvi
