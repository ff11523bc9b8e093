/*
 * Writes and reads request fields one byte at a time, low byte first, so the result does not
 * depend on the byte order of the machine. The setters return the command itself and can be
 * chained.
 */
#include "command.hpp"

#include <cstring>

namespace testhost {
namespace {

void Put32(RequestBytes& b, size_t offset, int32_t value) {
    // Shifting is done on the unsigned value: -2 becomes FE FF FF FF.
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace

Command& Command::Value(int16_t v) {
    bytes_[KW_REQ_VALUE] = static_cast<uint8_t>(v);
    bytes_[KW_REQ_VALUE + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    return *this;
}
Command& Command::Flag(uint8_t v) {
    bytes_[KW_REQ_FLAG] = v;
    return *this;
}
Command& Command::Id(int32_t v) {
    Put32(bytes_, KW_REQ_ID, v);
    return *this;
}
Command& Command::Number(int32_t v) {
    Put32(bytes_, KW_REQ_NUMBER, v);
    return *this;
}
Command& Command::Text(std::string_view v) {
    // Longer text is cut to the field, and no terminator is added, so a text can fill the field
    // completely.
    size_t length = std::min<size_t>(v.size(), KW_REQ_TEXT_LEN);
    std::memcpy(bytes_.data() + KW_REQ_TEXT, v.data(), length);
    return *this;
}
Command& Command::Price(int32_t v) {
    Put32(bytes_, KW_REQ_PRICE, v);
    return *this;
}
Command& Command::Extra(int32_t v) {
    Put32(bytes_, KW_REQ_EXTRA, v);
    return *this;
}

int32_t Int32At(const RequestBytes& r, size_t offset) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Widened before the shift, so that the top byte cannot overflow a signed int.
        v |= uint32_t(r[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

int16_t Int16At(const RequestBytes& r, size_t offset) {
    return static_cast<int16_t>(r[offset] | (r[offset + 1] << 8));
}

std::string TextAt(const RequestBytes& r, size_t offset, size_t width) {
    const char* p = reinterpret_cast<const char*>(r.data() + offset);
    // The search for the end stops at the width, which copes with a full field that has no zero.
    return std::string(p, strnlen(p, width));
}

} // namespace testhost
