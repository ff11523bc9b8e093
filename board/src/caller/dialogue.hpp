#pragma once
// The caller's side of a session: a person at a terminal or a script. The
// words the board says to a caller are here, the same for every dialogue;
// the board's session decides only when to say them.

#include "caller/board_reports.hpp"
#include "caller/caller_action.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace board {

class Dialogue {
  public:
    virtual ~Dialogue() = default;

    // The caller's next wish at the board's menu.
    virtual CallerAction next_action() = 0;
    // The caller's final choice once the board has offered its conferences.
    virtual SearchChoice choose(const SearchChoice& wished,
                                const std::vector<ConferenceOffer>& offered) = 0;
    // Whether to download the tagged files now, for a tag file that asks
    // the caller first.
    bool wants_tagged_files();

    // The call.
    void connected(const std::string& first_name, const std::string& second_name,
                   const std::string& system_name);
    void already_on_line(const std::string& login);
    void stopped_answering();
    // The board could not go on with the call.
    void call_failed(const std::string& why);
    void goodbye();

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

  protected:
    // A listing is over and its summary follows, which a caller must see.
    virtual void listing_ended() {}
    // A yes-or-no question of the board.
    virtual bool confirm(const std::string& question) = 0;
    // Where the caller reads what the board shows.
    virtual std::ostream& screen() = 0;
};

} // namespace board
