// The service library as C symbols of the board process, for the plug-in to
// bind to when the board loads it. Each routes to the board's services; with
// no board running they do nothing and give zero.

#include "calendar/calendar.hpp"
#include "calendar/money.hpp"
#include "services/board_services.hpp"

#include <algorithm>
#include <keyword/alchemw.h>
#include <keyword/record_codec.hpp>
#include <limits>
#include <optional>

using board::Account;
using board::active_services;
using board::LineHandle;

namespace {

// Holds a value within 16 bits instead of wrapping it: 70000 gives 65535, where a bare cast would
// give 4464, and -5 gives 0.
uint16_t word_of(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535));
}

// The same for signed 32 bits: 3000000000 gives 2147483647, where a cast would turn it negative.
int32_t long_of(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The caller's account, read afresh at every call; none with no board running.
std::optional<Account> account_of(uint16_t h1, uint16_t h2) {
    board::BoardServices* s = active_services();
    return s ? std::optional(s->account({h1, h2})) : std::nullopt;
}

// Reads the whole account and picks one field through the member pointer, so an export has only to
// name its field. Zero can mean a true zero or no board running.
uint16_t account_word(uint16_t h1, uint16_t h2, int64_t Account::*value) {
    auto a = account_of(h1, h2);
    return a ? word_of((*a).*value) : 0;
}

// As account_word, but signed and 32 bits wide, so negative values come through.
int32_t account_long(uint16_t h1, uint16_t h2, int64_t Account::*value) {
    auto a = account_of(h1, h2);
    return a ? long_of((*a).*value) : 0;
}

// The index is not checked here: it must be one that byte_allowance has. The exports below pass 0,
// 1 and 2.
int32_t byte_allowance(uint16_t h1, uint16_t h2, size_t which) {
    auto a = account_of(h1, h2);
    return a ? long_of(a->byte_allowance[which]) : 0;
}

// The buffer is handed to write_c_text in both cases, with an empty text when no board is running,
// so the plug-in has no separate case to handle.
void write_text_service(uint16_t h1, uint16_t h2, char* buf, uint16_t n,
                        std::string (board::BoardServices::*text)(LineHandle)) {
    board::BoardServices* s = active_services();
    keyword::write_c_text(buf, n, s ? (s->*text)({h1, h2}) : std::string());
}

} // namespace

extern "C" {

// The two numbers together make the LineHandle that tells the services which line is meant; the
// exports below that pass them on do the same.
void KW_CALL ALCHEMW_304(uint16_t h1, uint16_t h2, void* instance) {
    if (auto* s = active_services()) {
        s->keep_instance({h1, h2}, instance);
    }
}

// Looks up by the same pair of numbers as ALCHEMW_304, and gives null when no board is running.
void* KW_CALL ALCHEMW_303(uint16_t h1, uint16_t h2) {
    auto* s = active_services();
    return s ? s->kept_instance({h1, h2}) : nullptr;
}

// Gives 1 whatever became of the request, so the result tells the plug-in nothing about it.
int16_t KW_CALL ALCHEMW_305(uint16_t h1, uint16_t h2, const void* request, uint16_t len) {
    if (auto* s = active_services()) {
        s->file_request({h1, h2}, request, len);
    }
    return 1;
}

// The answer is not in the return value, which is 1 for a query that finds nothing as well.
int16_t KW_CALL ALCHEMW_255(uint16_t h1, uint16_t h2, const char* table, const char* fields,
                            const char* filter) {
    if (auto* s = active_services()) {
        s->query({h1, h2}, table, fields, filter);
    }
    return 1;
}

void KW_CALL ALCHEMW_239(uint16_t h1, uint16_t h2) {
    if (auto* s = active_services()) {
        s->data_started({h1, h2});
    }
}

void KW_CALL ALCHEMW_240(uint16_t h1, uint16_t h2) {
    if (auto* s = active_services()) {
        s->data_ended({h1, h2});
    }
}

int16_t KW_CALL ALCHEMW_178(uint16_t h1, uint16_t h2, const char* term) {
    auto* s = active_services();
    // The pointer is tested first, so with no board running the term counts as not met and is
    // never looked at.
    return s && s->meets_term({h1, h2}, term) ? 1 : 0;
}

// The line numbers are ignored: the name belongs to the whole board. Returning buf lets the call
// stand where a string is wanted.
char* KW_CALL ALCHEMW_280(uint16_t, uint16_t, char* buf, uint16_t n) {
    auto* s = active_services();
    keyword::write_c_text(buf, n, s ? s->system_name() : std::string());
    return buf;
}

// The text goes into buf; the returned 0 is fixed and carries nothing.
int32_t KW_CALL ALCHEMW_281(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    write_text_service(h1, h2, buf, n, &board::BoardServices::line_text);
    return 0;
}

void KW_CALL ALCHEMW_234(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    write_text_service(h1, h2, buf, n, &board::BoardServices::start_parameter);
}

void KW_CALL ALCHEMW_154(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    write_text_service(h1, h2, buf, n, &board::BoardServices::first_name);
}

void KW_CALL ALCHEMW_156(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    write_text_service(h1, h2, buf, n, &board::BoardServices::second_name);
}

// Through word_of, a count above 65535 stays at 65535 instead of starting again from zero.
uint16_t KW_CALL ALCHEMW_141(uint16_t h1, uint16_t h2) {
    return account_word(h1, h2, &Account::files_uploaded);
}

uint16_t KW_CALL ALCHEMW_142(uint16_t h1, uint16_t h2) {
    return account_word(h1, h2, &Account::files_downloaded);
}

uint16_t KW_CALL ALCHEMW_148(uint16_t h1, uint16_t h2) {
    return account_word(h1, h2, &Account::files_ratio);
}

uint16_t KW_CALL ALCHEMW_147(uint16_t h1, uint16_t h2) {
    return account_word(h1, h2, &Account::bytes_ratio);
}

// The account counts in 64 bits; a total above 2147483647 is reported as that number.
int32_t KW_CALL ALCHEMW_124(uint16_t h1, uint16_t h2) {
    return account_long(h1, h2, &Account::bytes_uploaded);
}

int32_t KW_CALL ALCHEMW_125(uint16_t h1, uint16_t h2) {
    return account_long(h1, h2, &Account::bytes_downloaded);
}

// This and the next two differ only in the entry of byte_allowance they read.
int32_t KW_CALL ALCHEMW_129(uint16_t h1, uint16_t h2) {
    return byte_allowance(h1, h2, 0);
}

int32_t KW_CALL ALCHEMW_130(uint16_t h1, uint16_t h2) {
    return byte_allowance(h1, h2, 1);
}

int32_t KW_CALL ALCHEMW_131(uint16_t h1, uint16_t h2) {
    return byte_allowance(h1, h2, 2);
}

// The sign is kept, so a credit of -500 is reported as -500.
int32_t KW_CALL ALCHEMW_126(uint16_t h1, uint16_t h2) {
    return account_long(h1, h2, &Account::credit);
}

int32_t KW_CALL ALCHEMW_128(uint16_t h1, uint16_t h2) {
    auto* s = active_services();
    return s ? s->last_call({h1, h2}) : 0;
}

// One clock serves all lines, so the line numbers are not used.
int32_t KW_CALL ALDATETIMENOW(uint16_t, uint16_t) {
    auto* s = active_services();
    return s ? s->now() : 0;
}

void KW_CALL ALCHEMW_57(int32_t when, uint16_t* a, uint16_t* b, uint16_t* c) {
    board::CivilDate d = board::to_civil(when).date;
    // Writes all three parts or none: a single null pointer leaves the other two untouched.
    if (a && b && c) {
        *a = static_cast<uint16_t>(d.year);
        *b = static_cast<uint16_t>(d.month);
        *c = static_cast<uint16_t>(d.day);
    }
}

// Does not ask active_services(), so it answers with no board running too.
int32_t KW_CALL ALCHEMW_58(uint16_t a, uint16_t b, uint16_t c) {
    return board::start_of_day({a, b, c});
}

// This and the next two differ only in how they format the moment; the line numbers play no part,
// so each caller gets the same text.
void KW_CALL ALCHEMW_61(uint16_t, uint16_t, int32_t when, char* buf, uint16_t n) {
    keyword::write_c_text(buf, n, board::iso_date_text(when));
}

void KW_CALL ALCHEMW_63(uint16_t, uint16_t, int32_t when, char* buf, uint16_t n) {
    keyword::write_c_text(buf, n, board::caller_date_text(when));
}

void KW_CALL ALCHEMW_65(uint16_t, uint16_t, int32_t when, char* buf, uint16_t n) {
    keyword::write_c_text(buf, n, board::time_text(when));
}

void KW_CALL ALCHEMW_59(uint16_t, uint16_t, char* buf, int32_t amount) {
    // No length comes with buf here, unlike the other text exports, so a fixed bound of 255 is
    // passed.
    keyword::write_c_text(buf, 255, board::money_text(amount));
}

// Nothing is returned, so the plug-in does not learn from this call whether the file was taken;
// the same goes for ALCHEMW_294.
void KW_CALL ALCHEMW_291(uint16_t h1, uint16_t h2, int32_t file_id) {
    if (auto* s = active_services()) {
        s->take_for_download({h1, h2}, file_id);
    }
}

void KW_CALL ALCHEMW_294(uint16_t h1, uint16_t h2, int32_t file_id) {
    if (auto* s = active_services()) {
        s->forward({h1, h2}, file_id);
    }
}

} // extern "C"
