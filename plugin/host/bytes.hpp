#pragma once
// Little-endian fields of the records that cross the host boundary, read and
// written at their offsets. Texts are zero-terminated within their field.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace keyword {

inline int32_t GetInt32(const uint8_t* block, size_t offset) {
    const uint8_t* p = block + offset;
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

inline int16_t GetInt16(const uint8_t* block, size_t offset) {
    const uint8_t* p = block + offset;
    return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

inline void PutInt32(uint8_t* block, size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

inline void PutInt16(uint8_t* block, size_t offset, int16_t value) {
    auto v = static_cast<uint16_t>(value);
    block[offset] = static_cast<uint8_t>(v);
    block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// The text of a field of `width` bytes: up to its zero, or the whole field
// when the sender left it unterminated.
inline std::string_view TextView(const uint8_t* block, size_t offset, size_t width) {
    const auto* p = reinterpret_cast<const char*>(block + offset);
    const void* zero = std::memchr(p, 0, width);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width;
    return std::string_view(p, length);
}

inline std::string GetText(const uint8_t* block, size_t offset, size_t width) {
    return std::string(TextView(block, offset, width));
}

// Writes `text` into a field of `width` bytes, cut to width - 1 characters so
// that the field stays zero-terminated. Bytes after the zero are left alone.
inline void PutText(uint8_t* block, size_t offset, size_t width, std::string_view text) {
    size_t length = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(block + offset, text.data(), length);
    block[offset + length] = 0;
}

} // namespace keyword
