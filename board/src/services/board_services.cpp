/*
 * Answers the plug-in's service calls by finding the caller line of the handle passed and reading
 * or recording on it. Requests, downloads and forwards are only queued on the line, while queries
 * are answered at once from the store and their answers queued in order. A line must be attached
 * before its calls come and detached before it goes away, since only pointers to lines are kept. A
 * call for an unknown handle is noted in stray_calls_ and gets an empty or zero value.
 */
#include "services/board_services.hpp"

#include "query/query.hpp"
#include "query/search_filter.hpp"

#include <cstring>

namespace board {
namespace {

uint32_t key_of(LineHandle h) {
    // The two 16-bit halves share one number without overlap: h1 = 1 and h2 = 2 give 65538.
    return uint32_t(h.h1) << 16 | h.h2;
}

std::optional<std::string> copy_of(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    // Reads at most 256 bytes, so a longer text is cut there. A null text stays apart from an
    // empty one.
    return std::string(text, strnlen(text, 256));
}

// Each thread that runs lines has its board's services: the plug-in calls
// back on the thread that called it.
thread_local BoardServices* active = nullptr;

// Runs a service's work for a line; a failure is held on the line and the
// plug-in gets the neutral value.
template <typename Result, typename Work>
Result held_on(CallerLine& line, Result neutral, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        // Only the first failure is kept; later ones, often its consequences, do not replace it.
        if (!line.failure) {
            line.failure = std::current_exception();
        }
        return neutral;
    }
}

} // namespace

void set_active_services(BoardServices* services) {
    active = services;
}
BoardServices* active_services() {
    return active;
}

BoardServices::BoardServices(BoardStore& board, CallerStore& callers, const Clock& clock,
                             SearchReads* search_reads)
    : board_(board), callers_(callers), clock_(clock), search_reads_(search_reads),
      system_name_(board.settings().system_name) {}

void BoardServices::attach(CallerLine& line) {
    lines_[key_of(line.handle)] = &line;
    // The handle may have belonged to another line, which last_line_ could still point to.
    last_line_ = nullptr;
}

void BoardServices::detach(const CallerLine& line) {
    lines_.erase(key_of(line.handle));
    // Otherwise line() would go on comparing handles through a pointer to a line that may be gone.
    last_line_ = nullptr;
}

CallerLine* BoardServices::line(LineHandle h, const char* service) {
    // An entry-point call calls many services, all for its own line.
    if (last_line_ != nullptr && last_line_->handle == h) {
        return last_line_;
    }
    auto it = lines_.find(key_of(h));
    if (it == lines_.end()) {
        // The service's name serves only this message. last_line_ is left alone, so a stray call
        // does not cost the next proper one its short cut.
        stray_calls_.push_back(std::string("service ") + service + " for handle " +
                               std::to_string(h.h1) + ":" + std::to_string(h.h2) +
                               ", which no caller line holds");
        return nullptr;
    }
    last_line_ = it->second;
    return last_line_;
}

void BoardServices::keep_instance(LineHandle h, void* instance) {
    if (CallerLine* l = line(h, "304")) {
        l->instance = instance;
    }
}

void* BoardServices::kept_instance(LineHandle h) {
    CallerLine* l = line(h, "303");
    return l ? l->instance : nullptr;
}

void BoardServices::file_request(LineHandle h, const void* request, uint16_t length) {
    CallerLine* l = line(h, "305");
    if (l == nullptr) {
        return;
    }
    if (request == nullptr) {
        l->faults.push_back("service 305 without a request record");
        return;
    }
    if (length != KW_REQ_SIZE) {
        // A wrong length is noted as a fault, but the request is still filed, with the length as
        // given.
        l->faults.push_back("service 305 with length " + std::to_string(length));
    }
    l->filed.push_back(RequestRecord::copy_of(request, length));
    if (watch_) {
        watch_(h, l->filed.back());
    }
}

void BoardServices::query(LineHandle h, const char* table, const char* fields, const char* filter) {
    CallerLine* l = line(h, "255");
    if (l == nullptr) {
        return;
    }
    // Counted before the query is parsed, so refused and failed ones count too.
    ++l->queries_made;
    // The 0 is only there because held_on() returns a value; nothing uses it. If the work throws
    // before the push, the query adds no entry to answers.
    held_on(*l, 0, [&] {
        std::optional<AnswerBlock> answer;
        if (auto parsed = parse_query(table, fields, filter)) {
            answer = answer_query(board_, *parsed, l->reads);
        } else {
            // A refused query never reaches answer_query(), so the records read ahead are dropped
            // here: they are good only for queries that follow one another without a break.
            l->reads.held.drop();
            l->refused_queries.push_back(
                {copy_of(table).value_or(""), copy_of(fields), copy_of(filter)});
        }
        // A refused query adds an empty entry, which keeps the answers in step with the queries.
        l->answers.push_back(std::move(answer));
        return 0;
    });
}

void BoardServices::data_started(LineHandle h) {
    if (CallerLine* l = line(h, "239")) {
        ++l->brackets_opened;
        // The first 239 takes the count from 0 to 1; a second before 240 makes it 2 and is a
        // fault.
        if (++l->data_bracket != 1) {
            l->faults.push_back("service 239 inside an open data bracket");
        }
    }
}

void BoardServices::data_ended(LineHandle h) {
    if (CallerLine* l = line(h, "240")) {
        if (--l->data_bracket != 0) {
            l->faults.push_back("service 240 without service 239 before it");
            // A 240 with no bracket open takes the count to -1; back at 0, the next 239 counts as
            // a first one again.
            l->data_bracket = 0;
        }
    }
}

bool BoardServices::meets_term(LineHandle h, const char* term) {
    CallerLine* l = line(h, "178");
    // Neither an unknown handle nor a null term reaches the caller store; both count as a term not
    // met, as does a failure in the store.
    if (l == nullptr || term == nullptr) {
        return false;
    }
    return held_on(*l, false, [&] {
        return callers_.meets(l->caller.id, std::string(term, strnlen(term, 256)));
    });
}

std::string BoardServices::line_text(LineHandle h) {
    CallerLine* l = line(h, "281");
    return l ? l->caller.login : std::string();
}

std::string BoardServices::start_parameter(LineHandle h) {
    CallerLine* l = line(h, "234");
    return l ? l->start_parameter : std::string();
}

std::string BoardServices::first_name(LineHandle h) {
    CallerLine* l = line(h, "154");
    return l ? l->caller.first_name : std::string();
}

std::string BoardServices::second_name(LineHandle h) {
    CallerLine* l = line(h, "156");
    return l ? l->caller.second_name : std::string();
}

Account BoardServices::account(LineHandle h) {
    CallerLine* l = line(h, "account");
    // An unknown handle and a failed read both give a default Account, but only the failed read
    // leaves a failure on the line.
    return l ? held_on(*l, Account{}, [&] { return callers_.account(l->caller.id); }) : Account{};
}

int32_t BoardServices::last_call(LineHandle h) {
    CallerLine* l = line(h, "128");
    // Taken from the caller's row held on the line, with no read of the store; search_starting()
    // uses the same value for its filter.
    return l ? l->caller.last_call : 0;
}

void BoardServices::take_for_download(LineHandle h, int32_t file_id) {
    if (CallerLine* l = line(h, "291")) {
        l->taken_for_download.push_back(file_id);
    }
}

void BoardServices::forward(LineHandle h, int32_t file_id) {
    if (CallerLine* l = line(h, "294")) {
        l->forwarded.push_back(file_id);
    }
}

void BoardServices::search_starting(CallerLine& line, const RequestRecord& start) {
    // The filter is fixed here from the clock and the last call, and does not move while the
    // search runs. With search_reads_ null, start() still ends the search before, and lists stay
    // whole.
    line.reads.candidates.start(search_reads_,
                                filter_of_search(start, clock_.now(), line.caller.last_call));
}

void BoardServices::search_ended(CallerLine& line) {
    line.reads.candidates.stop();
}

} // namespace board
