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

} // namespace

// Append access without write access puts every write at the end of the file
// as it is then, which keeps it whole on a local disk; on a shared drive, and
// under Wine, only the turn byte does. Read access is what a lock asks for.
void AppendToFile(const std::string& fileName, std::string_view bytes) {
    HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    OVERLAPPED turn = TurnByte();
    bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    if (locked) {
        UnlockFileEx(file, 0, 1, 0, &turn);
    }
    CloseHandle(file);
}

} // namespace keyword
