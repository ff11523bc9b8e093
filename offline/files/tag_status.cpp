/*
 * Turns a tag status code into its text by using the code as an index into a fixed table.
 */
#include "files/tag_status.hpp"

#include <array>
#include <keyword/keyword.h>

namespace offline {

namespace {
// A text's position is its code, so the order must follow the KW_TAG_ values; the last code sets
// the size.
constexpr std::array<std::string_view, KW_TAG_NO_SUCH_FILE + 1> kStatusTexts = {
    "File Currently Tagged for Download.",
    "File was downloaded sucessfully.",
    "You didn't have security to download this file.",
    "Download would have exceeded your Files Ratio.",
    "Download would have exceeded your Bytes Ratio.",
    "You didn't have enough Bytes to download this file.",
    "You didn't have enough Credit to download this file.",
    "File no longer exists on the system.",
};
} // namespace

std::string_view TagStatusText(std::int32_t status) {
    if (status < KW_TAG_TAGGED || status > KW_TAG_NO_SUCH_FILE) {
        return {};
    }
    return kStatusTexts[static_cast<std::size_t>(status)];
}

} // namespace offline
