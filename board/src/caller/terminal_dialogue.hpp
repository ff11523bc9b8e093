#pragma once
// A person at a plain terminal: the board's menu and questions as prompts,
// answers as typed lines, long listings a page at a time. The end of input
// hangs up.

#include "caller/dialogue.hpp"
#include "caller/paged_screen.hpp"

#include <istream>
#include <ostream>

namespace board {

class TerminalDialogue : public Dialogue {
  public:
    // Listings stop at each page of `page_height` rows (0: never).
    TerminalDialogue(std::istream& keyboard, std::ostream& screen, int page_height);

    CallerAction next_action() override;
    SearchChoice choose(const SearchChoice& wished,
                        const std::vector<ConferenceOffer>& offered) override;

  private:
    bool confirm(const std::string& question) override;
    std::ostream& screen() override { return paged_; }
    void listing_ended() override { paged_.new_page(); }
    // The next typed line, trimmed; nothing once the input has ended.
    std::optional<std::string> ask(const std::string& prompt);
    // A file's number; an empty one for the menu; nothing once the input
    // has ended.
    std::optional<std::optional<int32_t>> ask_file_number();

    std::istream& keyboard_;
    PagedScreen paged_;
};

} // namespace board
