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

} // namespace

PrivateProfile::PrivateProfile(const std::string& path) : path_(FullName(path)) {}

// The API gives a default for a missing key; only a key that is there gives
// the same value whichever default is asked for.
std::optional<std::string> PrivateProfile::Read(std::string_view section,
                                                std::string_view key) const {
    std::string s(section), k(key);
    std::string value = ReadOr(path_, s, k, "");
    if (value.empty() && ReadOr(path_, s, k, "?") == "?") {
        return std::nullopt;
    }
    return value;
}

void PrivateProfile::Write(std::string_view section, std::string_view key, std::string_view value) {
    std::string s(section), k(key), v(value);
    if (!WritePrivateProfileStringA(s.c_str(), k.c_str(), v.c_str(), path_.c_str())) {
        failed_ = true;
    }
}

} // namespace keyword
