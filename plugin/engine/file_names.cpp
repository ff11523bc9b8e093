#include "engine/file_names.hpp"

#include "text/short_string.hpp"

namespace keyword {

std::string_view BaseNamePart(std::string_view name) {
    // From the end, a byte at a time: the search asks this of every file.
    for (size_t at = name.size(); at > 0; --at) {
        if (name[at - 1] == '\\' || name[at - 1] == ':') {
            return name.substr(at);
        }
    }
    return name;
}

std::string BaseName(std::string_view name) {
    return UpperAscii(BaseNamePart(name));
}

} // namespace keyword
