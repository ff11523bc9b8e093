#pragma once
// A person at a plain terminal: the board's menu and questions as prompts,
// answers as typed lines, long listings a page at a time. The end of input
// hangs up.

#include "caller/dialogue.hpp"
#include "caller/menu_conversation.hpp"
#include "caller/paged_screen.hpp"

#include <istream>
#include <ostream>

namespace board {

class TerminalDialogue : public Dialogue {
  public:
    // Listings stop at each page of `page_height` rows (0: never).
    TerminalDialogue(std::istream& keyboard, std::ostream& screen, int page_height);

    std::optional<CallerAction> next_action() override;
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>& offered) override;

  private:
    std::optional<bool> confirm(const std::string& question) override;
    std::ostream& screen() override { return paged_; }
    void listing_ended() override { paged_.new_page(); }
    // Feeds typed lines to the question asked until it is answered.
    void answer_from_keyboard();

    std::istream& keyboard_;
    PagedScreen paged_;
    MenuConversation conversation_;
};

} // namespace board
