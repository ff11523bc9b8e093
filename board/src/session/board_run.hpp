#pragma once
// The board's main loop: the plug-in loaded once, one line per caller, each
// line given one entry-point call in turn until every call has ended.

#include "caller/dialogue.hpp"
#include "services/board_services.hpp"
#include "session/caller_session.hpp"
#include "site/board_site.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <plugin_loader/plugin_library.hpp>
#include <string>
#include <vector>

namespace board {

class BoardRun {
  public:
    // Whether a search's file lists are narrowed through the board's search
    // index, when it has one.
    enum class SearchIndex { used, unused };

    // Points the plug-in at the board's settings file (VELMORA_PROFILE_DIR)
    // and routes the service library on this thread to this board while it
    // lives: a board run is used on the thread that made it.
    BoardRun(BoardSite& site, const plugin_loader::PluginLibrary& plugin,
             SearchIndex index = SearchIndex::used);
    ~BoardRun();
    BoardRun(const BoardRun&) = delete;
    BoardRun& operator=(const BoardRun&) = delete;

    // A caller on a new line; throws BoardError for an unknown login. A
    // caller on the line gets the files by `courier`.
    CallerSession& add_caller(const std::string& login, const std::string& start_parameter,
                              Dialogue& dialogue, Courier* courier = nullptr);
    // The caller as read just now by whoever let the caller in (the line's
    // login).
    CallerSession& add_caller(CallerRow caller, const std::string& start_parameter,
                              Dialogue& dialogue, Courier* courier);
    // Lets go of a call that has ended, and frees its line.
    void release(const CallerSession& session);

    // Runs every line until its call has ended.
    void run();
    // One entry-point call for every line still in a call; false when none is.
    bool run_round();
    // Each line's turn in the round lasts while its call has work and does
    // not wait for its caller, up to the slice of time or `calls` calls: a
    // search runs at the speed of the board's own loop, and no other line
    // waits for more than a slice of each.
    bool run_round(std::chrono::microseconds slice, size_t calls);
    // One line's turn of such a round; it ends early, between two calls,
    // once `asked` turns true.
    void take_turn(CallerSession& session, std::chrono::microseconds slice, size_t calls,
                   const std::atomic<bool>* asked = nullptr);
    // True when every line still in a call waits for its caller.
    bool all_waiting() const;

    const std::vector<std::unique_ptr<CallerSession>>& sessions() const { return sessions_; }
    void watch_requests(BoardServices::RequestWatch watch) {
        services_.watch_requests(std::move(watch));
    }
    // Service calls for handles of no line.
    const std::vector<std::string>& stray_calls() const { return services_.stray_calls(); }

  private:
    BoardSite& site_;
    const plugin_loader::PluginLibrary& plugin_;
    std::optional<SearchReads> search_reads_;
    BoardServices services_;
    size_t quiet_limit_;
    std::vector<std::unique_ptr<CallerSession>> sessions_;
    std::vector<CallerSession*> in_call_; // the lines whose calls go on, in order
};

} // namespace board
