#include "tag_place.hpp"

#include "files/results_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace lorimax {

namespace {

constexpr char kPcSeparator = '\\';
// The caller's PC kept the tag file's full name in 255 characters.
constexpr std::size_t kMaxTagFileName = 255;

// The folder line as a path of this machine.
std::filesystem::path LocalFolder(std::string_view folderLine) {
    std::string local(folderLine);
    if constexpr (std::filesystem::path::preferred_separator != kPcSeparator) {
        std::replace(local.begin(), local.end(), kPcSeparator, '/');
    }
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

} // namespace

std::optional<TagPlace> TagPlaceFor(std::string_view folderLine,
                                    const std::filesystem::path& resultsFile) {
    const bool ownSeparator = !folderLine.empty() && folderLine.back() == kPcSeparator;
    if (folderLine.size() + (ownSeparator ? 0 : 1) + offline::kTagFileLeaf.size() >
        kMaxTagFileName) {
        return std::nullopt;
    }
    const std::filesystem::path folder = LocalFolder(folderLine);
    if (CallersFolder(folder)) {
        return TagPlace{(folder / offline::kTagFileLeaf).lexically_normal(), false};
    }
    return TagPlace{resultsFile.parent_path() / offline::kTagFileLeaf, true};
}

} // namespace lorimax
