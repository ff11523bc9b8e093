// Any bytes as a tag file, read where they lie: the reader never misbehaves,
// and the pairs it reads are written and read back unchanged.
#include "files/tag_file.hpp"
#include "reused_stream.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One list for every run: its storage is reused.
    static std::vector<offline::TagPair> pairs;
    static std::ostringstream out;
    offline::TagFileReader read(std::string_view(reinterpret_cast<const char*>(data), size), false,
                                offline::LineEnds::CarriageReturn);
    pairs.clear();
    offline::TagPair pair;
    while (read.Next(pair)) {
        pairs.push_back(pair);
    }
    Empty(out);
    offline::WriteTagFile(out, read.Flags().value_or(0), pairs);

    offline::TagFileReader again(out.view(), false, offline::LineEnds::CarriageReturn);
    size_t at = 0;
    while (again.Next(pair)) {
        if (at == pairs.size() || pair != pairs[at++]) {
            __builtin_trap();
        }
    }
    if (at != pairs.size() || again.Flags().value_or(0) != read.Flags().value_or(0)) {
        __builtin_trap();
    }
    return 0;
}
