#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lorimax {

// Where the tag file of a results file lives on this PC.
struct TagPlace {
    std::filesystem::path file;
    // The tag folder line names no folder of the caller's here, so the tags go beside the
    // results file.
    bool besideResults = false;
};

// The tag file of a results file from its tag folder line. The line names the caller's folder
// as the board knows it, with backslashes: it is taken only when it is an absolute folder on
// this PC that belongs to the caller and lies in their home folder. Another system's path
// (C:\DL), an empty line, a missing folder, a file, a system folder or someone else's folder
// put the tag file beside the results file. No value
// when the folder and "\keyword.tag" are longer than a tag file name may be: the name is never
// cut into the name of some other file.
// resultsFile is an absolute path.
std::optional<TagPlace> TagPlaceFor(std::string_view folderLine,
                                    const std::filesystem::path& resultsFile);

} // namespace lorimax
