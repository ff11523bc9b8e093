#pragma once

#include "files/tag_file.hpp"
#include "tags_by_id.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lorimax {

// The tag file of the results being opened, read and indexed by id on its own, so that it can
// be read while the results are.
struct TagListRead {
    std::vector<offline::TagPair> pairs;
    // The entries whose status has no text show their status line as read, or their number
    // when the pair had no status line; only those texts are kept.
    std::unordered_map<std::size_t, std::string> ownTexts;
    // The pairs by id, when there are any.
    std::optional<TagsById> byId;
    // Why saving is off: the file could not be read, or was read only in part (the pairs before
    // the failure are kept). No tag file is no error.
    std::optional<std::string> error;
};

// Only a regular file is read.
TagListRead ReadTagList(const std::filesystem::path& tagFile);

} // namespace lorimax
