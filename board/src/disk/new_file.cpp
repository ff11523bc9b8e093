/*
 * Writes bytes to a part file beside the target and renames it into place, so a reader opening the
 * target gets the old content or the whole new one. The order is write() or copy_from(), then
 * complete(), then take_name(), which calls complete() itself if that was left out. Two flags
 * carry the state: completed_ once the sync succeeded, named_ once the rename did. The Folder is
 * held by reference and must outlive the NewFile.
 */
#include "disk/new_file.hpp"

#include "disk/disk_error.hpp"
#include "disk/fault_point.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>

namespace board {
namespace {

// Refuses a target that is there and no regular file.
void check_target(const Folder& folder, const std::string& target) {
    if (auto there = folder.entry(target); there && !S_ISREG(there->st_mode)) {
        throw DiskError((folder.path() / target).string() + " is " + kind_of(*there) +
                        "; the board does not write through it");
    }
}

std::string unique_part_name(const std::string& target) {
    static std::atomic<uint64_t> made{0};
    // With seed 123456789 and process 42, the first two names for "a.txt" are
    // ".a.txt.42-1456789.part" and ".a.txt.42-2456789.part": the atomic counter fills the digits
    // above the seed's six, so names made in one process differ, across threads too.
    static const uint64_t seed = std::random_device{}();
    return "." + target + "." + std::to_string(::getpid()) + "-" +
           std::to_string(seed % 1000000 + 1000000 * ++made) + ".part";
}

} // namespace

NewFile::NewFile(const Folder& folder, std::string target, std::string step)
    : folder_(folder), target_(std::move(target)), step_(std::move(step)) {
    check_target(folder_, target_);
    // A name taken already (by a file a caller planted, say) is passed over.
    for (int attempt = 0; attempt < 16 && !fd_.valid(); ++attempt) {
        part_ = unique_part_name(target_);
        int fd = ::openat(folder_.fd(), part_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_file_mode);
        // EEXIST leaves fd_ invalid, which sends the loop round with a fresh name, 16 tries at
        // most.
        if (fd < 0 && errno != EEXIST) {
            throw_disk_error("cannot make a new file in " + folder_.path().string(), errno);
        }
        fd_ = FileDescriptor(fd);
    }
    if (!fd_.valid()) {
        throw DiskError("cannot find a free name for a new file in " + folder_.path().string());
    }
}

NewFile::NewFile(const Folder& folder, std::string target, std::string part, std::string step)
    : folder_(folder), target_(std::move(target)), part_(std::move(part)), step_(std::move(step)) {
    check_target(folder_, target_);
    // O_EXCL below would fail on a leftover of this fixed name.
    folder_.remove(part_);
    int fd = ::openat(folder_.fd(), part_.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, private_file_mode);
    if (fd < 0) {
        throw_disk_error("cannot make " + (folder_.path() / part_).string(), errno);
    }
    fd_ = FileDescriptor(fd);
}

NewFile::~NewFile() {
    if (!named_) {
        ::unlinkat(folder_.fd(), part_.c_str(), 0);
    }
}

void NewFile::fail_if_injected() const {
    if (int error = injected_error(step_)) {
        throw_disk_error("cannot write " + (folder_.path() / part_).string(), error);
    }
}

void NewFile::write(std::string_view bytes) {
    fail_if_injected();
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Bytes are still left here, so a write of 0 is taken as EIO rather than tried for ever.
        if (n <= 0) {
            throw_disk_error("cannot write " + (folder_.path() / part_).string(),
                             n < 0 ? errno : EIO);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void NewFile::copy_from(int source, int64_t size, std::stop_token stop) {
    std::array<char, 1 << 16> buffer;
    int64_t left = size;
    while (left > 0) {
        if (stop.stop_requested()) {
            throw DiskError("the copy of the file to send was stopped");
        }
        // For 150000 bytes with full reads the blocks are 65536, 65536 and 18928; what the source
        // gained beyond size is not read.
        ssize_t n = ::read(source, buffer.data(),
                           static_cast<size_t>(std::min<int64_t>(left, buffer.size())));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw_disk_error("cannot read the file to send", errno);
        }
        if (n == 0) {
            throw DiskError("the file to send grew shorter while it was sent");
        }
        write({buffer.data(), static_cast<size_t>(n)});
        left -= n;
    }
}

void NewFile::complete() {
    fail_if_injected();
    if (::fsync(fd_.get()) != 0) {
        throw_disk_error("cannot write " + (folder_.path() / part_).string(), errno);
    }
    completed_ = true;
}

void NewFile::take_name() {
    // The sync goes before the rename, so that after a power cut the target's name does not stand
    // for content that never reached the disk.
    if (!completed_) {
        complete();
    }
    // A regular file it replaces keeps its permissions, set on our own file;
    // never a set-user, set-group or sticky bit, which would make the board's
    // own file a program run with the board's rights.
    if (auto there = folder_.entry(target_); there && S_ISREG(there->st_mode)) {
        ::fchmod(fd_.get(), there->st_mode & 0777);
    }
    // The qualified name picks the free function over this member. If the rename throws, named_
    // stays false and the destructor removes the part file.
    board::take_name(folder_, part_, target_);
    named_ = true;
}

void write_whole_file(const Folder& folder, const std::string& target, std::string_view bytes,
                      const std::string& step) {
    NewFile file(folder, target, step);
    file.write(bytes);
    file.take_name();
}

void take_name(const Folder& folder, const std::string& part, const std::string& target) {
    // renameat() would replace a link or a FIFO without a word, so the target is looked at here
    // too, just before.
    check_target(folder, target);
    if (::renameat(folder.fd(), part.c_str(), folder.fd(), target.c_str()) != 0) {
        throw_disk_error("cannot put " + (folder.path() / target).string() + " in place", errno);
    }
    folder.sync();
}

} // namespace board
