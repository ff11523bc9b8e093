#pragma once
// A tag file a caller sent over the line, as it lies in its quarantine
// folder: taken only when it is one regular file named keyword.tag, within
// the size limit, that the offline tag reader reads whole, every line of it
// part of the heading or of a pair.

#include <cstddef>
#include <cstdint>
#include <files/tag_file.hpp>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace board {

struct CheckedTagFile {
    int32_t flags = 0;
    std::vector<offline::TagPair> pairs;
};

// The tag file, or why it is refused, in words for the caller.
std::variant<CheckedTagFile, std::string> check_tag_upload(const std::filesystem::path& quarantine,
                                                           size_t size_limit);

} // namespace board
