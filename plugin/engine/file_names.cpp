#include "engine/file_names.hpp"

#include "text/short_string.hpp"

namespace keyword {

std::string BaseName(std::string_view name) {
    size_t cut = name.find_last_of("\\:");
    return UpperAscii(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

} // namespace keyword
