#include "base/append_file.hpp"

#include <windows.h>

namespace keyword {
namespace {

// A byte far past the end of any log, which the writers lock around their
// write: it keeps them one at a time without barring anyone from the log.
OVERLAPPED TurnByte() {
    OVERLAPPED at{};
    at.Offset = 0xFFFFFFFE;
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

// Cuts the file back to `size` through a handle of its own: the appending
// handle has no right to set the file's end.
void CutBack(const std::string& fileName, LARGE_INTEGER size) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    if (SetFilePointerEx(file, size, nullptr, FILE_BEGIN)) {
        SetEndOfFile(file);
    }
    CloseHandle(file);
}

} // namespace

// Append access without write access puts every write at the end of the file
// as it is then, which keeps it whole on a local disk; on a shared drive, and
// under Wine, only the turn byte does. Read access is what a lock asks for.
// Under the turn byte a short write on a full disk is cut back before anyone
// appends behind it.
void AppendToFile(const std::string& fileName, std::string_view bytes) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED turn = TurnByte();
    bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn);
    LARGE_INTEGER before{};
    if (GetFileSizeEx(file, &before)) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // A part of the bytes is worse than none: the next line would go on
        // where this one broke off.
        if (written > 0 && written < bytes.size()) {
            CutBack(fileName, before);
        }
    }
    if (locked) {
        UnlockFileEx(file, 0, 1, 0, &turn);
    }
    CloseHandle(file);
}

} // namespace keyword
