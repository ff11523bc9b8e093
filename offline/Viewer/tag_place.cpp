#include "tag_place.hpp"

#include "files/results_file.hpp"
#include "pc_folder.hpp"

#include <algorithm>
#include <string>

#ifdef _WIN32
#include <memory>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#else
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorimax {

namespace {

constexpr char kPcSeparator = '\\';
// The caller's PC kept the tag file's full name in 255 characters.
constexpr std::size_t kMaxTagFileName = 255;

#ifdef _WIN32

// The folder line as a folder of this PC, its names taken in the ANSI code page as the caller's
// PC wrote them. No value for a line that names no plain folder on a drive (pc_folder.hpp).
std::optional<std::filesystem::path> LocalFolder(std::string_view folderLine) {
    const auto folder = PcFolder(folderLine);
    if (!folder) {
        return std::nullopt;
    }
    const int bytes = static_cast<int>(folder->size());
    const int length =
        ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, folder->data(), bytes, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, folder->data(), bytes, wide.data(), length);
    return std::filesystem::path(wide);
}

struct LocalFreeing {
    void operator()(void* block) const { ::LocalFree(block); }
};
struct HandleClosing {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// The account that runs lorimax, into the buffer that holds it.
PSID OwnAccount(std::unique_ptr<char[]>& held) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return nullptr;
    }
    const std::unique_ptr<void, HandleClosing> closing(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    held = std::make_unique<char[]>(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, held.get(), size, &size)) {
        return nullptr;
    }
    return reinterpret_cast<TOKEN_USER*>(held.get())->User.Sid;
}

// A folder of the caller's own: a folder, not a link to one, that the caller's account owns. The
// system's folders (C:\, C:\Windows, C:\Program Files) belong to the system and are refused.
bool CallersFolder(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR description = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &description) != ERROR_SUCCESS) {
        return false;
    }
    const std::unique_ptr<void, LocalFreeing> freeing(description);
    std::unique_ptr<char[]> held;
    const PSID own = OwnAccount(held);
    return owner != nullptr && own != nullptr && ::EqualSid(owner, own);
}

#else

// The folder line as a path of this machine.
std::optional<std::filesystem::path> LocalFolder(std::string_view folderLine) {
    std::string local(folderLine);
    std::replace(local.begin(), local.end(), kPcSeparator, '/');
    return std::filesystem::path(local);
}

bool Within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    const auto ends = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return ends.first == outer.end();
}

// A folder of the caller's own, in their home folder: one that a results file from elsewhere
// cannot turn into a place where the caller never keeps tags, such as a system folder.
bool CallersFolder(const std::filesystem::path& folder) {
    const char* home = std::getenv("HOME");
    struct stat facts {};
    if (home == nullptr || *home == '\0' || !folder.is_absolute() ||
        ::stat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) ||
        facts.st_uid != ::geteuid()) {
        return false;
    }
    std::error_code folderUnknown;
    std::error_code homeUnknown;
    const auto real = std::filesystem::canonical(folder, folderUnknown);
    const auto realHome = std::filesystem::canonical(home, homeUnknown);
    return !folderUnknown && !homeUnknown && Within(real, realHome);
}

#endif

} // namespace

std::optional<TagPlace> TagPlaceFor(std::string_view folderLine,
                                    const std::filesystem::path& resultsFile) {
    const bool ownSeparator = !folderLine.empty() && folderLine.back() == kPcSeparator;
    if (folderLine.size() + (ownSeparator ? 0 : 1) + offline::kTagFileLeaf.size() >
        kMaxTagFileName) {
        return std::nullopt;
    }
    const auto folder = LocalFolder(folderLine);
    if (folder && CallersFolder(*folder)) {
        return TagPlace{(*folder / offline::kTagFileLeaf).lexically_normal(), false};
    }
    return TagPlace{resultsFile.parent_path() / offline::kTagFileLeaf, true};
}

} // namespace lorimax
