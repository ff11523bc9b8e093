#pragma once
// What the board holds for one live plug-in instance: the caller on the line,
// the instance pointer the plug-in asked it to keep, and everything the
// plug-in handed over during a call, which the board acts on after the call.

#include "db/caller_rows.hpp"
#include "query/answers.hpp"

#include <cstdint>
#include <exception>
#include <keyword/record_codec.hpp>
#include <optional>
#include <string>
#include <vector>

namespace board {

using keyword::RequestRecord;

struct LineHandle {
    uint16_t h1;
    uint16_t h2;
    bool operator==(const LineHandle&) const = default;
};

// A query that is none of the board's, as the plug-in made it.
struct QueryRecord {
    std::string table;
    std::optional<std::string> fields;
    std::optional<std::string> filter;
};

struct CallerLine {
    LineHandle handle{};
    CallerRow caller;
    std::string start_parameter;

    void* instance = nullptr;
    std::vector<RequestRecord> filed;                // requests of the last call
    std::vector<std::optional<AnswerBlock>> answers; // due in later calls, in order
    size_t queries_made = 0;                         // every query so far
    std::vector<QueryRecord> refused_queries;        // answered with no data unread
    LineReads reads;                                 // read ahead of the plug-in's queries
    std::vector<int32_t> taken_for_download;         // service 291, not yet acted on
    std::vector<int32_t> forwarded;                  // service 294, not yet acted on
    int data_bracket = 0;                            // 239 opens, 240 closes
    size_t brackets_opened = 0;                      // calls of 239 so far
    std::vector<std::string> faults;                 // the plug-in broke a rule
    // A failure of the board inside a service: never unwound through the
    // plug-in, it is thrown again once the entry-point call has returned.
    std::exception_ptr failure;
};

} // namespace board
