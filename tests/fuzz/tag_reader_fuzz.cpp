// Any bytes as a tag file: the reader never misbehaves, and the pairs it
// reads are written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "files/tag_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    offline::TagFile read = offline::ReadTagFile(in);

    std::ostringstream out;
    offline::WriteTagFile(out, read.flags.value_or(0), read.pairs);
    std::istringstream again(out.str());
    offline::TagFile reread = offline::ReadTagFile(again);
    if (reread.pairs != read.pairs || reread.flags.value_or(0) != read.flags.value_or(0)) {
        __builtin_trap();
    }
    return 0;
}
