/*
 * Reads and writes the record's fields at fixed offsets in one byte array, so that its bytes can
 * cross the host boundary as they are. Numbers go through the little-endian helpers whatever the
 * machine's own byte order. A setter changes its own field only, so a reused record keeps what
 * earlier requests put in the others.
 */
#include "host/host_request.hpp"

#include "host/bytes.hpp"

#include <cstring>

namespace keyword {

// The block must be non-null and hold KW_REQ_SIZE readable bytes; the copy no longer depends on
// the host's memory.
THostRequest THostRequest::FromBlock(const void* block) {
    THostRequest request;
    std::memcpy(request.bytes_.data(), block, KW_REQ_SIZE);
    return request;
}

int16_t THostRequest::Value() const {
    return GetInt16(bytes_.data(), KW_REQ_VALUE);
}
int32_t THostRequest::Id() const {
    return GetInt32(bytes_.data(), KW_REQ_ID);
}
int32_t THostRequest::Number() const {
    return GetInt32(bytes_.data(), KW_REQ_NUMBER);
}
int32_t THostRequest::Price() const {
    return GetInt32(bytes_.data(), KW_REQ_PRICE);
}
int32_t THostRequest::Extra() const {
    return GetInt32(bytes_.data(), KW_REQ_EXTRA);
}

std::string THostRequest::Text() const {
    return GetText(bytes_.data(), KW_REQ_TEXT, KW_REQ_TEXT_LEN);
}

// A value of 258 is stored as the bytes 2 and 1, low byte first.
void THostRequest::SetValue(int16_t value) {
    PutInt16(bytes_.data(), KW_REQ_VALUE, value);
}
void THostRequest::SetId(int32_t id) {
    PutInt32(bytes_.data(), KW_REQ_ID, id);
}
void THostRequest::SetNumber(int32_t number) {
    PutInt32(bytes_.data(), KW_REQ_NUMBER, number);
}
void THostRequest::SetPrice(int32_t price) {
    PutInt32(bytes_.data(), KW_REQ_PRICE, price);
}
void THostRequest::SetExtra(int32_t extra) {
    PutInt32(bytes_.data(), KW_REQ_EXTRA, extra);
}

void THostRequest::SetText1(std::string_view text) {
    PutText(bytes_.data(), KW_REQ_TEXT1, KW_REQ_TEXT1_LEN, text);
}
void THostRequest::SetText2(std::string_view text) {
    PutText(bytes_.data(), KW_REQ_TEXT2, KW_REQ_TEXT2_LEN, text);
}
void THostRequest::SetFileName(std::string_view name) {
    PutText(bytes_.data(), KW_REQ_FILENAME, KW_REQ_FILENAME_LEN, name);
}
// Text beyond KW_REQ_TEXT_LEN - 1 characters is cut off. A shorter text leaves old bytes behind
// its zero, which Text() does not read.
void THostRequest::SetText(std::string_view text) {
    PutText(bytes_.data(), KW_REQ_TEXT, KW_REQ_TEXT_LEN, text);
}

} // namespace keyword
