#include "tag_place.hpp"

#include "files/results_file.hpp"

#include <algorithm>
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

bool CallersFolder(const std::filesystem::path& folder) {
    struct stat facts {};
    return folder.is_absolute() && ::stat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) &&
           facts.st_uid == ::geteuid();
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
        return TagPlace{folder / offline::kTagFileLeaf, false};
    }
    return TagPlace{std::filesystem::absolute(resultsFile).parent_path() / offline::kTagFileLeaf,
                    true};
}

} // namespace lorimax
