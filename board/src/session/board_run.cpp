#include "session/board_run.hpp"

#include "db/search_index.hpp"
#include "errors/board_error.hpp"

#include <algorithm>
#include <cstdlib>

namespace board {

BoardRun::BoardRun(BoardSite& site, const plugin_loader::PluginLibrary& plugin, SearchIndex index)
    : site_(site), plugin_(plugin),
      search_reads_(index == SearchIndex::used && has_search_index(site.database())
                        ? std::make_optional<SearchReads>(site.database())
                        : std::nullopt),
      services_(site.board(), site.callers(), site.clock(),
                search_reads_ ? &*search_reads_ : nullptr),
      // A plug-in may pass over a conference or a library per call without
      // asking anything; more calls than that in silence is a plug-in stuck.
      quiet_limit_(static_cast<size_t>(std::max<int64_t>(
          10000, 4 * (site.board().conference_count() + site.board().library_count())))) {
    // Written only when it changes: the plug-in reads it on other runs'
    // threads.
    const char* profile_dir = std::getenv("VELMORA_PROFILE_DIR");
    if (profile_dir == nullptr || site.paths().root != profile_dir) {
        setenv("VELMORA_PROFILE_DIR", site.paths().root.c_str(), 1);
    }
    set_active_services(&services_);
}

BoardRun::~BoardRun() {
    sessions_.clear();
    set_active_services(nullptr);
}

CallerSession& BoardRun::add_caller(const std::string& login, const std::string& start_parameter,
                                    Dialogue& dialogue, Courier* courier) {
    auto caller = site_.callers().find(login);
    if (!caller) {
        throw BoardError("no caller \"" + login + "\" on this board");
    }
    return add_caller(std::move(*caller), start_parameter, dialogue, courier);
}

CallerSession& BoardRun::add_caller(CallerRow caller, const std::string& start_parameter,
                                    Dialogue& dialogue, Courier* courier) {
    // The lowest line that is free, so that a board serving callers for
    // long keeps its handles small and never hands out one in use.
    uint16_t line = 1;
    while (std::any_of(sessions_.begin(), sessions_.end(),
                       [line](const auto& s) { return s->line().handle.h1 == line; })) {
        ++line;
    }
    // Both words differ from line to line, so a plug-in that looks at only
    // one of them mixes callers up and shows it.
    LineHandle handle{line, static_cast<uint16_t>(0xC000 | ((line * 40503u) & 0x3FFF))};
    SessionSetup setup{std::move(caller), start_parameter, handle, quiet_limit_, courier};
    sessions_.push_back(std::make_unique<CallerSession>(site_, plugin_.entry(), services_,
                                                        std::move(setup), dialogue));
    in_call_.push_back(sessions_.back().get());
    return *sessions_.back();
}

void BoardRun::release(const CallerSession& session) {
    std::erase(in_call_, &session);
    std::erase_if(sessions_, [&session](const auto& s) { return s.get() == &session; });
}

void BoardRun::run() {
    while (run_round()) {
    }
}

bool BoardRun::run_round() {
    return run_round(std::chrono::microseconds(0), 1);
}

bool BoardRun::run_round(std::chrono::microseconds slice, size_t calls) {
    for (CallerSession* session : in_call_) {
        take_turn(*session, slice, calls);
    }
    std::erase_if(in_call_, [](const CallerSession* s) { return s->finished(); });
    return !in_call_.empty();
}

void BoardRun::take_turn(CallerSession& session, std::chrono::microseconds slice, size_t calls,
                         const std::atomic<bool>* asked) {
    using Clock = std::chrono::steady_clock;
    // The clock is read every few calls: an entry-point call of a search
    // costs about as much as reading it.
    constexpr size_t calls_between_clock_reads = 16;
    auto until = calls > 1 ? Clock::now() + slice : Clock::time_point{};
    for (size_t made = 1; made <= calls; ++made) {
        session.tick();
        if (session.finished() || session.waiting() ||
            (asked != nullptr && asked->load(std::memory_order_relaxed)) ||
            (made % calls_between_clock_reads == 0 && Clock::now() >= until)) {
            break;
        }
    }
}

bool BoardRun::all_waiting() const {
    return std::all_of(in_call_.begin(), in_call_.end(),
                       [](const CallerSession* s) { return s->waiting(); });
}

} // namespace board
