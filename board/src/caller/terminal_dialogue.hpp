#pragma once
// A person at a plain terminal: the board's menu and questions as prompts,
// answers as typed lines. The end of input hangs up.

#include "caller/dialogue.hpp"
#include "caller/menu_conversation.hpp"

#include <istream>
#include <ostream>

namespace board {

class TerminalDialogue : public Dialogue {
  public:
    TerminalDialogue(std::istream& keyboard, std::ostream& screen);

    std::optional<CallerAction> next_action() override;
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>& offered) override;

  private:
    std::optional<bool> confirm(const std::string& question) override;
    std::ostream& screen() override { return screen_; }
    // Feeds typed lines to the question asked until it is answered.
    void answer_from_keyboard();

    std::istream& keyboard_;
    std::ostream& screen_;
    MenuConversation conversation_;
};

} // namespace board
