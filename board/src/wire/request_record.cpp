/*
 * Builds and reads the fixed-size request record as raw bytes, so its layout does not depend on
 * how a compiler would pad a struct. A record starts all zero, is then filled from a plug-in's
 * block or given a command code, and its numbers and texts go through the shared little-endian and
 * text helpers at their own offsets. The setters return the record itself, so a command can be
 * built in one chained expression.
 */
#include "wire/request_record.hpp"

#include "wire/fields.hpp"

#include <algorithm>
#include <cstring>

namespace board {

// A null block gives an all-zero record whatever `length` says. A length of 20 fills bytes 0 to 19
// only, so the getters can read their fields without knowing how much was given.
RequestRecord RequestRecord::copy_of(const void* block, size_t length) {
    RequestRecord record;
    if (block != nullptr) {
        std::memcpy(record.bytes_.data(), block, std::min<size_t>(length, KW_REQ_SIZE));
    }
    return record;
}

RequestRecord RequestRecord::command(uint8_t code) {
    RequestRecord record;
    record.bytes_[KW_REQ_CODE] = code;
    return record;
}

int16_t RequestRecord::value() const {
    return read_int16(bytes_, KW_REQ_VALUE);
}
int32_t RequestRecord::id() const {
    return read_int32(bytes_, KW_REQ_ID);
}
int32_t RequestRecord::number() const {
    return read_int32(bytes_, KW_REQ_NUMBER);
}
int32_t RequestRecord::price() const {
    return read_int32(bytes_, KW_REQ_PRICE);
}
int32_t RequestRecord::extra() const {
    return read_int32(bytes_, KW_REQ_EXTRA);
}

std::string RequestRecord::text1() const {
    return read_text(bytes_, KW_REQ_TEXT1, KW_REQ_TEXT1_LEN);
}
std::string RequestRecord::text2() const {
    return read_text(bytes_, KW_REQ_TEXT2, KW_REQ_TEXT2_LEN);
}
std::string RequestRecord::file_name() const {
    return read_text(bytes_, KW_REQ_FILENAME, KW_REQ_FILENAME_LEN);
}
std::string RequestRecord::text() const {
    return read_text(bytes_, KW_REQ_TEXT, KW_REQ_TEXT_LEN);
}

RequestRecord& RequestRecord::set_value(int16_t value) {
    write_int16(bytes_, KW_REQ_VALUE, value);
    return *this;
}
RequestRecord& RequestRecord::set_flag(uint8_t flag) {
    bytes_[KW_REQ_FLAG] = flag;
    return *this;
}
RequestRecord& RequestRecord::set_id(int32_t id) {
    write_int32(bytes_, KW_REQ_ID, id);
    return *this;
}
RequestRecord& RequestRecord::set_number(int32_t number) {
    write_int32(bytes_, KW_REQ_NUMBER, number);
    return *this;
}
// A shorter text written over a longer one leaves the old tail behind its zero; text() stops at
// that zero, but bytes() still shows the tail.
RequestRecord& RequestRecord::set_text(std::string_view text) {
    write_text(bytes_, KW_REQ_TEXT, KW_REQ_TEXT_LEN, text);
    return *this;
}
RequestRecord& RequestRecord::set_price(int32_t price) {
    write_int32(bytes_, KW_REQ_PRICE, price);
    return *this;
}
RequestRecord& RequestRecord::set_extra(int32_t extra) {
    write_int32(bytes_, KW_REQ_EXTRA, extra);
    return *this;
}

} // namespace board
