// Any expression of any bytes, with a host that answers terms from the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/dl_flag.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    uint8_t answers = data[0];
    std::string_view expression(reinterpret_cast<const char*>(data + 1), size - 1);
    unsigned asked = 0;
    keyword::rules::EvalDLFlag(expression, [&](std::string_view term) {
        if (term.empty() || term.size() > 255) {
            __builtin_trap(); // the host is never asked for nothing or for more than a short string
        }
        return (answers >> (asked++ % 8)) & 1;
    });
    return 0;
}
