/*
 * Implements the service functions the plug-in calls, backed by one process-wide host that a test
 * fills beforehand and inspects afterwards. The handle pair selects the caller whose values are
 * returned, and events from all handles go into one list, which keeps their overall order. Numbers
 * pass through Value and texts through Fill, both next to a logged call. A query is logged too,
 * but also waits in its caller until TakeQuery removes it. The record functions and the two day
 * conversions log nothing.
 */
#include "test_host.hpp"

#include <cstring>
#include <keyword/alchemw.h>

namespace testhost {

// Built on first use and then shared, so values and events carry over from one test to the next
// until Reset.
TestHost& TestHost::Get() {
    static TestHost host;
    return host;
}

// Forgets the record pointers without freeing what they point to. An instance still alive would
// get null from ALCHEMW_303 afterwards.
void TestHost::Reset() {
    *this = TestHost();
}

std::vector<Event> TestHost::Of(Event::Kind kind) const {
    std::vector<Event> found;
    for (const Event& e : events) {
        if (e.kind == kind) {
            found.push_back(e);
        }
    }
    return found;
}

std::vector<RequestBytes> TestHost::Requests() const {
    std::vector<RequestBytes> found;
    for (const Event& e : Of(Event::Kind::Request)) {
        found.push_back(e.request);
    }
    return found;
}

std::vector<Query> TestHost::Queries() const {
    std::vector<Query> found;
    for (const Event& e : Of(Event::Kind::Query)) {
        found.push_back(e.query);
    }
    return found;
}

// Calls logged under another kind, such as 305 or 255, carry an ordinal too but do not appear
// here.
std::vector<int> TestHost::ServiceOrdinals() const {
    std::vector<int> found;
    for (const Event& e : Of(Event::Kind::Service)) {
        found.push_back(e.ordinal);
    }
    return found;
}

// Empties the slot while reading it, before any answer goes out, so a follow-up query made during
// delivery is not wiped. A handle not seen before gets a default caller and yields nothing.
std::optional<Query> TestHost::TakeQuery(Handle h) {
    auto query = callers_[h].pendingQuery;
    callers_[h].pendingQuery.reset();
    return query;
}

// Whole days only: the default now gives D14600, which is 40 * 365, and its extra 600 minutes are
// dropped.
std::string DayText(int32_t when) {
    return "D" + std::to_string(when / KW_MINUTES_PER_DAY);
}

// Works on the remainder that DayText drops: 600 minutes give 10:00.
std::string TimeOfDayText(int32_t when) {
    int32_t minutes = when % KW_MINUTES_PER_DAY;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return text;
}

} // namespace testhost

using testhost::Event;
using testhost::Handle;
using testhost::TestHost;

namespace {

TestHost& Host() {
    return TestHost::Get();
}
testhost::Caller& CallerOf(uint16_t h1, uint16_t h2) {
    return Host().CallerOf(Handle{h1, h2});
}

Event MakeEvent(Event::Kind kind, uint16_t h1, uint16_t h2, int ordinal) {
    Event e;
    e.kind = kind;
    e.handle = Handle{h1, h2};
    e.ordinal = ordinal;
    return e;
}

void Served(uint16_t h1, uint16_t h2, int ordinal) {
    Host().Record(MakeEvent(Event::Kind::Service, h1, h2, ordinal));
}

// Cuts the text to n characters and puts the terminator after them, so a full-length text takes n
// + 1 bytes of buf. With n = 4, "Test Board" becomes "Test" and the zero lands in buf[4].
void Fill(char* buf, uint16_t n, const std::string& text) {
    size_t length = std::min<size_t>(text.size(), n);
    std::memcpy(buf, text.data(), length);
    buf[length] = 0;
}

template <typename T> T Value(uint16_t h1, uint16_t h2, int ordinal, T value) {
    Served(h1, h2, ordinal);
    return value;
}

} // namespace

extern "C" {

// Stores the bare pointer; the host never frees the record. ALCHEMW_303 returns null until this
// has been called for the handle.
void ALCHEMW_304(uint16_t h1, uint16_t h2, void* instance) {
    CallerOf(h1, h2).record = instance;
}
void* ALCHEMW_303(uint16_t h1, uint16_t h2) {
    return CallerOf(h1, h2).record;
}

int16_t ALCHEMW_305(uint16_t h1, uint16_t h2, const void* request, uint16_t len) {
    Event e = MakeEvent(Event::Kind::Request, h1, h2, 305);
    // A request shorter than KW_REQ_SIZE leaves the rest of the array zero, and bytes beyond that
    // size are dropped.
    std::memcpy(e.request.data(), request, std::min<size_t>(len, KW_REQ_SIZE));
    Host().Record(e);
    return 0;
}

int16_t ALCHEMW_255(uint16_t h1, uint16_t h2, const char* table, const char* fields,
                    const char* filter) {
    Event e = MakeEvent(Event::Kind::Query, h1, h2, 255);
    e.query.table = table ? table : "";
    // A null fields or filter stays unset, distinct from an empty string, while a null table
    // becomes an empty one.
    if (fields) {
        e.query.fields = fields;
    }
    if (filter) {
        e.query.filter = filter;
    }
    // There is one slot per caller: a second query made before the first is taken replaces it,
    // though both stay in the event list.
    CallerOf(h1, h2).pendingQuery = e.query;
    Host().Record(e);
    return 0;
}

void ALCHEMW_239(uint16_t h1, uint16_t h2) {
    Served(h1, h2, 239);
}
void ALCHEMW_240(uint16_t h1, uint16_t h2) {
    Served(h1, h2, 240);
}

int16_t ALCHEMW_178(uint16_t h1, uint16_t h2, const char* term) {
    Event e = MakeEvent(Event::Kind::Term, h1, h2, 178);
    e.term = term;
    Host().Record(e);
    // The lookup is exact and case-sensitive, so a test must list a term just as the plug-in
    // spells it.
    return CallerOf(h1, h2).terms.count(term) ? 1 : 0;
}

char* ALCHEMW_280(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    Served(h1, h2, 280);
    Fill(buf, n, Host().systemName);
    return buf;
}
int32_t ALCHEMW_281(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    Served(h1, h2, 281);
    Fill(buf, n, CallerOf(h1, h2).hostText);
    return 0;
}
void ALCHEMW_234(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    Served(h1, h2, 234);
    Fill(buf, n, CallerOf(h1, h2).parameter);
}
void ALCHEMW_154(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    Served(h1, h2, 154);
    Fill(buf, n, CallerOf(h1, h2).firstName);
}
void ALCHEMW_156(uint16_t h1, uint16_t h2, char* buf, uint16_t n) {
    Served(h1, h2, 156);
    Fill(buf, n, CallerOf(h1, h2).secondName);
}

uint16_t ALCHEMW_141(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 141, CallerOf(h1, h2).filesUploaded);
}
uint16_t ALCHEMW_142(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 142, CallerOf(h1, h2).filesDownloaded);
}
uint16_t ALCHEMW_148(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 148, CallerOf(h1, h2).filesRatio);
}
uint16_t ALCHEMW_147(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 147, CallerOf(h1, h2).bytesRatio);
}
int32_t ALCHEMW_124(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 124, CallerOf(h1, h2).bytesUploaded);
}
int32_t ALCHEMW_125(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 125, CallerOf(h1, h2).bytesDownloaded);
}
int32_t ALCHEMW_129(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 129, CallerOf(h1, h2).allowance1);
}
int32_t ALCHEMW_130(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 130, CallerOf(h1, h2).allowance2);
}
int32_t ALCHEMW_131(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 131, CallerOf(h1, h2).allowance3);
}
int32_t ALCHEMW_126(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 126, CallerOf(h1, h2).credit);
}
int32_t ALCHEMW_128(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 128, CallerOf(h1, h2).lastCall);
}
// This service has no number, so it is logged as ordinal 0.
int32_t ALDATETIMENOW(uint16_t h1, uint16_t h2) {
    return Value(h1, h2, 0, Host().now);
}

// Day numbers in two words; the third part is unused.
void ALCHEMW_57(int32_t when, uint16_t* a, uint16_t* b, uint16_t* c) {
    // The high word goes to a and the low word to b: day 70000 gives a = 1 and b = 4464.
    auto day = static_cast<uint32_t>(when / KW_MINUTES_PER_DAY);
    *a = static_cast<uint16_t>(day >> 16);
    *b = static_cast<uint16_t>(day);
    *c = 0;
}
// Joins the words back, 1 and 4464 to day 70000, and returns that day's first minute; the time of
// day does not survive the round trip.
int32_t ALCHEMW_58(uint16_t a, uint16_t b, uint16_t) {
    return static_cast<int32_t>((uint32_t(a) << 16) | b) * KW_MINUTES_PER_DAY;
}

void ALCHEMW_61(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n) {
    Served(h1, h2, 61);
    Fill(buf, n, "L" + testhost::DayText(when).substr(1)); // the long form, told apart from 63
}
void ALCHEMW_63(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n) {
    Served(h1, h2, 63);
    Fill(buf, n, testhost::DayText(when));
}
void ALCHEMW_65(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n) {
    Served(h1, h2, 65);
    Fill(buf, n, testhost::TimeOfDayText(when));
}
// The service takes no length, so 255 stands in as the limit; a dollar sign and a 32-bit number
// stay far below it.
void ALCHEMW_59(uint16_t h1, uint16_t h2, char* buf, int32_t amount) {
    Served(h1, h2, 59);
    Fill(buf, 255, "$" + std::to_string(amount));
}

// No transfer takes place: the id is logged under a kind of its own, which is what lets Trace show
// it.
void ALCHEMW_291(uint16_t h1, uint16_t h2, int32_t file_id) {
    Event e = MakeEvent(Event::Kind::Download, h1, h2, 291);
    e.id = file_id;
    Host().Record(e);
}
void ALCHEMW_294(uint16_t h1, uint16_t h2, int32_t file_id) {
    Event e = MakeEvent(Event::Kind::Forward, h1, h2, 294);
    e.id = file_id;
    Host().Record(e);
}

} // extern "C"
