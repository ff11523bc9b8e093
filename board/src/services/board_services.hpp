#pragma once
// The board's side of the service library: every ALCHEMW service that the
// plug-in calls, for the caller line of the handle it passes. Nothing here
// throws into the plug-in: a service that fails gives the plug-in a neutral
// value and holds the failure on the caller's line (CallerLine::failure).

#include "calendar/clock.hpp"
#include "db/board_store.hpp"
#include "db/caller_store.hpp"
#include "db/search_reads.hpp"
#include "services/caller_line.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace board {

class BoardServices {
  public:
    // With `search_reads`, a search's file lists hold only the files it can
    // find; without, every file.
    BoardServices(BoardStore& board, CallerStore& callers, const Clock& clock,
                  SearchReads* search_reads = nullptr);

    void attach(CallerLine& line);
    void detach(const CallerLine& line);

    // Sees every request the plug-in files, on whichever line, as it is filed.
    using RequestWatch = std::function<void(LineHandle, const RequestRecord&)>;
    void watch_requests(RequestWatch watch) { watch_ = std::move(watch); }

    // Faults of calls for handles that no line holds.
    const std::vector<std::string>& stray_calls() const { return stray_calls_; }

    void keep_instance(LineHandle h, void* instance);
    void* kept_instance(LineHandle h);
    void file_request(LineHandle h, const void* request, uint16_t length);
    void query(LineHandle h, const char* table, const char* fields, const char* filter);
    void data_started(LineHandle h);
    void data_ended(LineHandle h);
    bool meets_term(LineHandle h, const char* term);
    std::string system_name() const { return system_name_; }
    std::string line_text(LineHandle h);
    std::string start_parameter(LineHandle h);
    std::string first_name(LineHandle h);
    std::string second_name(LineHandle h);
    Account account(LineHandle h);
    int32_t last_call(LineHandle h);
    int32_t now() const { return clock_.now(); }
    void take_for_download(LineHandle h, int32_t file_id);
    void forward(LineHandle h, int32_t file_id);

    // A search is handed to the plug-in on the line (cmdStartSearch): its
    // file lists are narrowed from now on, until search_ended().
    void search_starting(CallerLine& line, const RequestRecord& start);
    void search_ended(CallerLine& line);

  private:
    CallerLine* line(LineHandle h, const char* service);

    BoardStore& board_;
    CallerStore& callers_;
    const Clock& clock_;
    SearchReads* search_reads_;
    std::string system_name_;
    std::unordered_map<uint32_t, CallerLine*> lines_;
    CallerLine* last_line_ = nullptr; // the line found last
    std::vector<std::string> stray_calls_;
    RequestWatch watch_;
};

// The services the exported ALCHEMW functions route to on this thread; set
// while a board runs its callers on it.
void set_active_services(BoardServices* services);
BoardServices* active_services();

} // namespace board
