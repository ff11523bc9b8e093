#pragma once
// The caller's side of a session: a person at a terminal or a script. The
// words the board says to a caller are here, the same for every dialogue;
// the board's session decides only when to say them.

#include "caller/board_reports.hpp"
#include "caller/caller_action.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// The prompt at the foot of a full page on a line, and the keys it takes.
std::string more_prompt();
std::string more_keys();

class Dialogue {
  public:
    virtual ~Dialogue() = default;

    // The board's questions. Nothing yet while a caller on a line is still
    // typing the answer: the board asks again at a later turn, and the line
    // waits until then.

    // The caller's next wish at the board's menu.
    virtual std::optional<CallerAction> next_action() = 0;
    // The caller's final choice once the board has offered its conferences.
    virtual std::optional<SearchChoice> choose(const SearchChoice& wished,
                                               const std::vector<ConferenceOffer>& offered) = 0;
    // Whether to download the tagged files now, for a tag file that asks
    // the caller first.
    std::optional<bool> wants_tagged_files();
    // Whether to take the results file home now, after a search on a line.
    std::optional<bool> wants_results_file();
    // Whether to take the tag file home now, after a tagged run on a line.
    std::optional<bool> wants_tag_file();
    // True while the board must wait for the caller: an answer being typed,
    // or a page of text not read yet.
    virtual bool waiting_for_caller() const { return false; }

    // The call.
    // `first_call`: the caller never called before; the plug-in was handed
    // when the caller was added as the last call.
    void connected(const std::string& first_name, const std::string& second_name,
                   const std::string& system_name, bool first_call);
    void already_on_line(const std::string& login);
    // A connection on the line that did not log in in time.
    void login_time_over();
    void stopped_answering();
    // The board could not go on with the call.
    void call_failed(const std::string& why);
    // The end of the call; on a line that goes on to another call (the
    // menu after a tagged run), the way to it.
    virtual void goodbye();

    // Searches.
    void looking_for_new_files();
    void search_header(const std::string& text, int32_t days_since_last_call);
    void searching();
    void conference_heading(const std::string& name);
    void library_heading(const std::string& description);
    void file_found(int32_t file_id, std::string_view title_line);
    void halting(size_t found);
    void results_saved(size_t found, const std::filesystem::path& results_file);
    void results_not_saved(size_t found, const std::string& error);
    void search_stopped();
    // No conference is offered: the board has none, or none is open to the
    // caller.
    void nothing_to_search(bool board_has_none);
    // A conference chosen that was not offered.
    void conference_not_offered(int32_t conference_id);

    // Single files.
    // A file the caller was not offered in this call: none found by a search.
    void not_offered(int32_t file_id);
    void sent_already(int32_t file_id);
    void details(const FileDetails& file);
    void downloading(const std::string& text);
    // A download the plug-in refused, in the words of the tag status it
    // stands for.
    void download_refused(int16_t tag_status);
    void handed_over(const DownloadOutcome& outcome);
    void forwarded(int32_t file_id);

    // Tagged files.
    void no_tagged_files();
    void tag_file_unreadable(const std::string& error);
    void tagged_files(size_t tagged, size_t waiting);
    void tagged_status(int32_t file_id, int16_t status);
    void tag_file_not_updated(const std::string& error);
    void tag_file_deleted();
    void not_downloaded(const std::string& text);

    // Transfers over the line.
    void sending(const std::string& file_name);
    void sent(const std::string& file_name);
    void transfer_failed(const std::string& file_name, const std::string& why);
    // The same for files that go in one batch.
    void sending(const std::vector<std::string>& file_names);
    void sent(const std::vector<std::string>& file_names);
    void transfer_failed(const std::vector<std::string>& file_names, const std::string& why);
    void no_results_file();
    void receiving_tag_file();
    // The upload is in; the board reads it before it keeps it.
    void finishing_upload();
    void tag_file_received(size_t pairs);
    void upload_refused(const std::string& why);

  protected:
    // The width listing lines are cut to; 0 cuts nothing.
    virtual size_t columns() const { return 0; }
    // A listing is over and what follows is for the caller to see: its
    // summary, a transfer's start.
    virtual void listing_ended() {}
    // A yes-or-no question of the board.
    virtual std::optional<bool> confirm(const std::string& question) = 0;
    // Where the caller reads what the board shows.
    virtual std::ostream& screen() = 0;
    bool first_call() const { return first_call_; }

  private:
    std::string found_line_; // the last file's line of a listing
    bool first_call_ = false;
};

} // namespace board
