#pragma once
// Little-endian fields of the blocks that cross the plug-in boundary, read and
// written at their offsets. Every text copy into a fixed field is bounded.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace board {

inline int32_t read_int32(std::span<const uint8_t> block, size_t offset) {
    const uint8_t* p = block.data() + offset;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

inline int16_t read_int16(std::span<const uint8_t> block, size_t offset) {
    const uint8_t* p = block.data() + offset;
    return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

inline void write_int32(std::span<uint8_t> block, size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void write_int16(std::span<uint8_t> block, size_t offset, int16_t value) {
    auto v = static_cast<uint16_t>(value);
    block[offset] = static_cast<uint8_t>(v);
    block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// The text of a field of `width` bytes: up to its zero, or the whole field
// when the plug-in left it unterminated.
inline std::string read_text(std::span<const uint8_t> block, size_t offset, size_t width) {
    const auto* p = reinterpret_cast<const char*>(block.data() + offset);
    const void* zero = std::memchr(p, 0, width);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width;
    return std::string(p, length);
}

// Writes `text` into a field of `width` bytes, cut to width - 1 characters so
// that the field stays zero-terminated.
inline void write_text(std::span<uint8_t> block, size_t offset, size_t width,
                       std::string_view text) {
    size_t length = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(block.data() + offset, text.data(), length);
    block[offset + length] = 0;
}

// Writes at most `n` characters and a zero into a buffer of the plug-in's
// that holds n + 1 bytes.
inline void write_c_text(char* buffer, size_t n, std::string_view text) {
    if (buffer == nullptr) {
        return;
    }
    size_t length = text.size() < n ? text.size() : n;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

} // namespace board
