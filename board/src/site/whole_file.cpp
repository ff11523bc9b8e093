/*
 * Replaces a file by way of a hidden neighbour, so a reader of the target sees the old bytes or
 * the new ones and no mixture. The bytes are written, synced, closed and renamed in that order,
 * and the first failing step ends the chain. Until the rename has succeeded, the guard object
 * removes the neighbour on every way out.
 */
#include "site/whole_file.hpp"

#include "errors/board_error.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace board {
namespace {

// Owns the descriptor of the new file and removes the file unless kept.
class NewFile {
  public:
    explicit NewFile(std::filesystem::path path) : path_(std::move(path)) {
        fd_ = open_new();
        if (fd_ < 0 && errno == EEXIST) {
            // Left by a run that died: the target is as it was, so the
            // leftover goes and the write starts again.
            ::unlink(path_.c_str());
            fd_ = open_new();
        }
        // Set only when this object made the file, so the destructor does not remove one it failed
        // to open.
        created_ = fd_ >= 0;
    }
    ~NewFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (created_ && !kept_) {
            ::unlink(path_.c_str());
        }
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // A write may take fewer bytes than asked, so the loop goes on with the rest, and one broken
    // off by a signal is repeated.
    bool write_all(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return ::fsync(fd_) == 0;
    }
    bool close() {
        int rc = ::close(fd_);
        // Cleared even when close fails, so the destructor does not close a number the system may
        // have given to another file.
        fd_ = -1;
        return rc == 0;
    }
    void keep() { kept_ = true; }

  private:
    int open_new() const {
        return ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }

    std::filesystem::path path_;
    int fd_ = -1;
    bool created_ = false;
    bool kept_ = false;
};

} // namespace

void write_whole_file(const std::filesystem::path& target, std::string_view bytes) {
    // The same folder keeps both names on one file system, which rename needs. "Velmora.ini" is
    // written as ".Velmora.ini.new".
    std::filesystem::path part = target.parent_path() / ("." + target.filename().string() + ".new");
    NewFile file(part);
    if (!file.opened() || !file.write_all(bytes) || !file.close() ||
        ::rename(part.c_str(), target.c_str()) != 0) {
        throw BoardError("cannot write " + target.string() + ": " + std::strerror(errno));
    }
    file.keep();
}

} // namespace board
