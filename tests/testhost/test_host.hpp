#pragma once
// A board host for tests: it provides the service library to the plug-in,
// keeps one record pointer per handle, answers with the values a test sets and
// records every request, query and service call in order.

#include <array>
#include <cstdint>
#include <keyword/keyword.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testhost {

struct Handle {
    uint16_t h1 = 1;
    uint16_t h2 = 0;
    auto operator<=>(const Handle&) const = default;
};

struct Query {
    std::string table;
    std::optional<std::string> fields;
    std::optional<std::string> filter;
    bool operator==(const Query&) const = default;
};

using RequestBytes = std::array<uint8_t, KW_REQ_SIZE>;

struct Event {
    enum class Kind { Request, Query, Term, Download, Forward, Service };
    Kind kind = Kind::Service;
    Handle handle;
    int ordinal = 0;        // the service called
    RequestBytes request{}; // Request
    Query query;            // Query
    std::string term;       // Term
    int32_t id = 0;         // Download, Forward
};

// What the host knows of one caller.
struct Caller {
    std::string firstName = "FIRST";
    std::string secondName = "LAST";
    std::string parameter;
    std::string hostText = "HOST TEXT";
    uint16_t filesUploaded = 0;
    uint16_t filesDownloaded = 0;
    uint16_t filesRatio = KW_NO_RATIO;
    uint16_t bytesRatio = KW_NO_RATIO;
    int32_t bytesUploaded = 0;
    int32_t bytesDownloaded = 0;
    int32_t allowance1 = KW_NO_LIMIT;
    int32_t allowance2 = KW_NO_LIMIT;
    int32_t allowance3 = KW_NO_LIMIT;
    int32_t credit = KW_NO_LIMIT;
    int32_t lastCall = 0;
    std::set<std::string> terms; // the terms the caller meets
    void* record = nullptr;
    std::optional<Query> pendingQuery;
};

class TestHost {
  public:
    // The one host of the test process, which the service symbols reach.
    static TestHost& Get();

    void Reset();
    Caller& CallerOf(Handle h) { return callers_[h]; }
    void* Record(Handle h) { return callers_[h].record; }

    std::string systemName = "Test Board";
    int32_t now = 40 * 365 * KW_MINUTES_PER_DAY + 600;

    std::vector<Event> events;
    void Record(Event event) { events.push_back(std::move(event)); }

    // The events of one kind, in order.
    std::vector<Event> Of(Event::Kind kind) const;
    std::vector<RequestBytes> Requests() const;
    std::vector<Query> Queries() const;
    std::vector<int> ServiceOrdinals() const;

    // The query a handle made and the host has not answered yet.
    std::optional<Query> TakeQuery(Handle h);

  private:
    std::map<Handle, Caller> callers_;
};

// Date texts of this host: the day number and the time of day.
std::string DayText(int32_t when);
std::string TimeOfDayText(int32_t when);

} // namespace testhost
