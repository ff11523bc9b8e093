#pragma once
// The byte layouts of keyword.h read and written in C++: little-endian fields
// at their offsets, zero-terminated texts bounded by their field, and the
// 178-byte record in which the plug-in files requests and the host passes
// commands. The plug-in and the board both speak the boundary through it.
//
// Blocks are spans: a read or a write stays inside the field named by its
// offset (and width), which the caller keeps inside the block.

#include "keyword.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace keyword {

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
// when the sender left it unterminated. The view lives as long as the block.
inline std::string_view text_view(std::span<const uint8_t> block, size_t offset, size_t width) {
    const auto* p = reinterpret_cast<const char*>(block.data() + offset);
    const void* zero = std::memchr(p, 0, width);
    size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - p) : width;
    return std::string_view(p, length);
}

inline std::string read_text(std::span<const uint8_t> block, size_t offset, size_t width) {
    return std::string(text_view(block, offset, width));
}

// Writes `text` into a field of `width` bytes, cut to width - 1 characters so
// that the field stays zero-terminated. Bytes after the zero are left alone.
inline void write_text(std::span<uint8_t> block, size_t offset, size_t width,
                       std::string_view text) {
    size_t length = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(block.data() + offset, text.data(), length);
    block[offset + length] = 0;
}

// Writes at most `n` characters and a zero into a text service's buffer,
// which holds n + 1 bytes. A missing buffer is left alone.
inline void write_c_text(char* buffer, size_t n, std::string_view text) {
    if (buffer == nullptr) {
        return;
    }
    size_t length = text.size() < n ? text.size() : n;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

// The 178-byte record at the KW_REQ_ offsets. A fresh record is all zeros;
// setters return the record so that one can be built in a single expression.
class RequestRecord {
  public:
    RequestRecord() = default;

    // A copy of a record handed over by the other side: at most 178 bytes of
    // the `length` it gave, the rest zero; a missing block reads as zeros.
    static RequestRecord copy_of(const void* block, size_t length = KW_REQ_SIZE) {
        RequestRecord record;
        if (block != nullptr) {
            std::memcpy(record.bytes_.data(), block, std::min<size_t>(length, KW_REQ_SIZE));
        }
        return record;
    }

    // A command of the host that carries only its code so far.
    static RequestRecord command(uint8_t code) { return RequestRecord().set_code(code); }

    const uint8_t* bytes() const { return bytes_.data(); }

    uint8_t code() const { return bytes_[KW_REQ_CODE]; }
    int16_t value() const { return read_int16(bytes_, KW_REQ_VALUE); }
    uint8_t flag() const { return bytes_[KW_REQ_FLAG]; }
    uint8_t reserved() const { return bytes_[KW_REQ_RESERVED]; }
    int32_t id() const { return read_int32(bytes_, KW_REQ_ID); }
    std::string text1() const { return read_text(bytes_, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN); }
    std::string text2() const { return read_text(bytes_, KW_REQ_TEXT2, KW_REQ_TEXT2_LEN); }
    int32_t number() const { return read_int32(bytes_, KW_REQ_NUMBER); }
    std::string file_name() const {
        return read_text(bytes_, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN);
    }
    std::string text() const { return read_text(bytes_, KW_REQ_TEXT, KW_REQ_TEXT_LEN); }
    int32_t price() const { return read_int32(bytes_, KW_REQ_PRICE); }
    uint8_t free() const { return bytes_[KW_REQ_FREE]; }
    int32_t extra() const { return read_int32(bytes_, KW_REQ_EXTRA); }

    RequestRecord& set_code(uint8_t code) {
        bytes_[KW_REQ_CODE] = code;
        return *this;
    }
    RequestRecord& set_value(int16_t value) {
        write_int16(bytes_, KW_REQ_VALUE, value);
        return *this;
    }
    RequestRecord& set_flag(uint8_t flag) {
        bytes_[KW_REQ_FLAG] = flag;
        return *this;
    }
    RequestRecord& set_id(int32_t id) {
        write_int32(bytes_, KW_REQ_ID, id);
        return *this;
    }
    RequestRecord& set_text1(std::string_view text) {
        write_text(bytes_, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN, text);
        return *this;
    }
    RequestRecord& set_text2(std::string_view text) {
        write_text(bytes_, KW_REQ_TEXT2, KW_REQ_TEXT2_LEN, text);
        return *this;
    }
    RequestRecord& set_number(int32_t number) {
        write_int32(bytes_, KW_REQ_NUMBER, number);
        return *this;
    }
    RequestRecord& set_file_name(std::string_view name) {
        write_text(bytes_, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN, name);
        return *this;
    }
    RequestRecord& set_text(std::string_view text) {
        write_text(bytes_, KW_REQ_TEXT, KW_REQ_TEXT_LEN, text);
        return *this;
    }
    RequestRecord& set_price(int32_t price) {
        write_int32(bytes_, KW_REQ_PRICE, price);
        return *this;
    }
    RequestRecord& set_free(uint8_t free) {
        bytes_[KW_REQ_FREE] = free;
        return *this;
    }
    RequestRecord& set_extra(int32_t extra) {
        write_int32(bytes_, KW_REQ_EXTRA, extra);
        return *this;
    }

  private:
    std::array<uint8_t, KW_REQ_SIZE> bytes_{};
};

} // namespace keyword
