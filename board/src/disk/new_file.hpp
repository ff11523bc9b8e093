#pragma once
// The one way the board writes a file: a new file of a unique name beside
// its target, made with O_CREAT|O_EXCL|O_NOFOLLOW in the target's folder,
// synced, then renamed over the target. Nothing is ever written through a
// link or into a FIFO or a device, no permission is set through a link, and a
// target that is anything but a regular file is refused by name. A file given
// up before its name is taken leaves nothing behind.

#include "disk/file_descriptor.hpp"
#include "disk/folder.hpp"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace board {

class NewFile {
  public:
    // A new file for `target` in `folder`, named ".<target>.<unique>.part".
    // `step` names the job at the board's fault points ("results", "copy").
    // Throws DiskError.
    NewFile(const Folder& folder, std::string target, std::string step = {});
    // The same under a name of the caller's choosing; a file of that name left
    // by an earlier run is removed first.
    NewFile(const Folder& folder, std::string target, std::string part, std::string step);
    // Removes the new file unless it took its target's name.
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    void write(std::string_view bytes);
    // Copies exactly `size` bytes of an open file; one asked to stop throws
    // DiskError at its next block.
    void copy_from(int source, int64_t size, std::stop_token stop = {});
    // Syncs the new file: from here on it is whole on the disk.
    void complete();
    // The new file takes its target's name (completed first if need be).
    void take_name();

    const std::string& part_name() const { return part_; }

  private:
    void create();
    void fail_if_injected() const;

    const Folder& folder_;
    std::string target_;
    std::string part_;
    std::string step_;
    FileDescriptor fd_;
    bool completed_ = false;
    bool named_ = false;
};

// Writes a whole file in one go through a NewFile.
void write_whole_file(const Folder& folder, const std::string& target, std::string_view bytes,
                      const std::string& step = {});

// A new file left complete by a run that stopped takes its target's name.
// Throws DiskError, also when the target is no regular file.
void take_name(const Folder& folder, const std::string& part, const std::string& target);

} // namespace board
