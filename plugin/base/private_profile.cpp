#include "base/private_profile.hpp"

#include "text/short_string.hpp"

#include <array>
#include <windows.h>

namespace keyword {
namespace {

// The API takes a name without a folder for one in the Windows folder: the
// full name keeps the file where the POSIX build keeps it.
std::string FullName(const std::string& path) {
    std::array<char, MAX_PATH> full{};
    DWORD length =
        GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    return length > 0 && length < full.size() ? std::string(full.data(), length) : path;
}

std::string ReadOr(const std::string& path, const std::string& section, const std::string& key,
                   const char* absent) {
    std::array<char, kShortStringMax + 1> value{};
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), absent, value.data(),
                                            static_cast<DWORD>(value.size()), path.c_str());
    return std::string(value.data(), length);
}

bool SameName(std::string_view a, std::string_view b) {
    return UpperAscii(a) == UpperAscii(b);
}

// Removes a copy given up, which it may have made read-only as the file is.
void Discard(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

bool FlushToDisk(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool flushed = FlushFileBuffers(file);
    return CloseHandle(file) && flushed;
}

} // namespace

PrivateProfile::PrivateProfile(const std::string& path) : path_(FullName(path)) {}

// The API gives a default for a missing key; only a key that is there gives
// the same value whichever default is asked for.
std::optional<std::string> PrivateProfile::Read(std::string_view section,
                                                std::string_view key) const {
    for (auto at = written_.rbegin(); at != written_.rend(); ++at) {
        if (SameName(at->section, section) && SameName(at->key, key)) {
            return at->value;
        }
    }
    std::string s(section), k(key);
    std::string value = ReadOr(path_, s, k, "");
    if (value.empty() && ReadOr(path_, s, k, "?") == "?") {
        return std::nullopt;
    }
    return value;
}

void PrivateProfile::Write(std::string_view section, std::string_view key, std::string_view value) {
    written_.push_back({std::string(section), std::string(key), std::string(value)});
}

// The API rewrites the file in place, where a full disk or a crash would
// leave a part of it: it rewrites a copy instead, which takes the file's name
// once it is on the disk. The copy keeps the file's attributes, and is this
// thread's: instances of one process may be made on several threads at once.
bool PrivateProfile::Save() const {
    if (written_.empty()) {
        return true;
    }
    std::string fresh = path_ + ".new" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetCurrentThreadId());
    Discard(fresh);
    if (!CopyFileA(path_.c_str(), fresh.c_str(), FALSE) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        Discard(fresh);
        return false;
    }
    for (const Key& k : written_) {
        if (!WritePrivateProfileStringA(k.section.c_str(), k.key.c_str(), k.value.c_str(),
                                        fresh.c_str())) {
            Discard(fresh);
            return false;
        }
    }
    if (!FlushToDisk(fresh) || !MoveFileExA(fresh.c_str(), path_.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Discard(fresh);
        return false;
    }
    return true;
}

} // namespace keyword
