/*
 * Wraps the host's numbered services in plain functions, so that the engine works with handles,
 * strings and integers. Each wrapper that takes a THostHandle passes its h1 and h2 on as the first
 * two arguments, and nothing is cached here, so each call asks the host anew. Text services share
 * TextFrom, which owns the buffer and returns a string of its own; numeric services hand the
 * host's value through unchanged.
 */
#include "base/services.hpp"

#include <array>
#include <cstring>
#include <keyword/alchemw.h>
#include <keyword/record_codec.hpp>

namespace keyword::host {
namespace {

// Runs a text service into a buffer of n + 1 bytes and keeps what the host
// wrote up to its zero, never past the buffer.
template <uint16_t N, typename Service> std::string TextFrom(Service&& service) {
    // The service is told N, not N + 1, so the last byte is kept back for the zero: with N = 20
    // there are 21 bytes and at most 20 characters come back. The zero fill makes a service that
    // writes nothing yield an empty string.
    std::array<char, N + 1> buffer{};
    service(buffer.data(), N);
    buffer[N] = 0;
    return std::string(buffer.data(), strnlen(buffer.data(), N));
}

} // namespace

// The host gets the bare address and KeptInstance returns it untyped. FindInstance casts it to
// TPlugInstance, so a pointer to that very type must be stored here.
void KeepInstance(THostHandle h, void* instance) {
    ALCHEMW_304(h.h1, h.h2, instance);
}
void* KeptInstance(THostHandle h) {
    return ALCHEMW_303(h.h1, h.h2);
}

void FileRequest(THostHandle h, const RequestRecord& request) {
    // The full KW_REQ_SIZE bytes go out whatever the request's code. Callers pass temporaries or
    // refill one record for the next request, so the pointer is good only during this call.
    ALCHEMW_305(h.h1, h.h2, request.bytes(), KW_REQ_SIZE);
}

void QueryTable(THostHandle h, const char* table, const char* fields, const char* filter) {
    ALCHEMW_255(h.h1, h.h2, table, fields, filter);
}

void BeginData(THostHandle h) {
    ALCHEMW_239(h.h1, h.h2);
}
void EndData(THostHandle h) {
    ALCHEMW_240(h.h1, h.h2);
}

bool MeetsTerm(THostHandle h, std::string_view term) {
    // A string_view need not end in a zero, but the service takes a C string, hence the copy.
    std::string text(term);
    return ALCHEMW_178(h.h1, h.h2, text.c_str()) != 0;
}

std::string SystemName(THostHandle h) {
    return TextFrom<255>([&](char* b, uint16_t n) { ALCHEMW_280(h.h1, h.h2, b, n); });
}
std::string HostText(THostHandle h) {
    return TextFrom<20>([&](char* b, uint16_t n) { ALCHEMW_281(h.h1, h.h2, b, n); });
}
std::string StartParameter(THostHandle h) {
    return TextFrom<256>([&](char* b, uint16_t n) { ALCHEMW_234(h.h1, h.h2, b, n); });
}
std::string FirstName(THostHandle h) {
    return TextFrom<100>([&](char* b, uint16_t n) { ALCHEMW_154(h.h1, h.h2, b, n); });
}
std::string SecondName(THostHandle h) {
    return TextFrom<100>([&](char* b, uint16_t n) { ALCHEMW_156(h.h1, h.h2, b, n); });
}

uint16_t FilesUploaded(THostHandle h) {
    return ALCHEMW_141(h.h1, h.h2);
}
uint16_t FilesDownloaded(THostHandle h) {
    return ALCHEMW_142(h.h1, h.h2);
}
uint16_t FilesRatio(THostHandle h) {
    return ALCHEMW_148(h.h1, h.h2);
}
uint16_t BytesRatio(THostHandle h) {
    return ALCHEMW_147(h.h1, h.h2);
}
int32_t BytesUploaded(THostHandle h) {
    return ALCHEMW_124(h.h1, h.h2);
}
int32_t BytesDownloaded(THostHandle h) {
    return ALCHEMW_125(h.h1, h.h2);
}
int32_t ByteAllowanceFirst(THostHandle h) {
    return ALCHEMW_129(h.h1, h.h2);
}
int32_t ByteAllowanceSecond(THostHandle h) {
    return ALCHEMW_130(h.h1, h.h2);
}
int32_t ByteAllowanceThird(THostHandle h) {
    return ALCHEMW_131(h.h1, h.h2);
}
int32_t Credit(THostHandle h) {
    return ALCHEMW_126(h.h1, h.h2);
}
int32_t LastCall(THostHandle h) {
    return ALCHEMW_128(h.h1, h.h2);
}
int32_t Now(THostHandle h) {
    return ALDATETIMENOW(h.h1, h.h2);
}

// Service 57 splits the moment into three parts and 58 builds a new one from those alone, which
// drops the time of day. The parts must be passed on in the order they were received.
int32_t StartOfDay(int32_t when) {
    uint16_t a = 0, b = 0, c = 0;
    ALCHEMW_57(when, &a, &b, &c);
    return ALCHEMW_58(a, b, c);
}

std::string DateTextForLog(THostHandle h, int32_t when) {
    return TextFrom<50>([&](char* b, uint16_t n) { ALCHEMW_61(h.h1, h.h2, when, b, n); });
}
std::string DateText(THostHandle h, int32_t when) {
    return TextFrom<20>([&](char* b, uint16_t n) { ALCHEMW_63(h.h1, h.h2, when, b, n); });
}
std::string TimeTextForLog(THostHandle h, int32_t when) {
    return TextFrom<50>([&](char* b, uint16_t n) { ALCHEMW_65(h.h1, h.h2, when, b, n); });
}
// Asks the same service as TimeTextForLog; only the length limit differs, 20 instead of 50.
std::string TimeText(THostHandle h, int32_t when) {
    return TextFrom<20>([&](char* b, uint16_t n) { ALCHEMW_65(h.h1, h.h2, when, b, n); });
}

std::string MoneyText(THostHandle h, int32_t amount) {
    // This service takes no length, so the lambda ignores its second argument; N has to cover the
    // longest amount text the host writes.
    return TextFrom<255>([&](char* b, uint16_t) { ALCHEMW_59(h.h1, h.h2, b, amount); });
}

void TakeForDownload(THostHandle h, int32_t fileId) {
    ALCHEMW_291(h.h1, h.h2, fileId);
}
void ForwardFile(THostHandle h, int32_t fileId) {
    ALCHEMW_294(h.h1, h.h2, fileId);
}

} // namespace keyword::host
