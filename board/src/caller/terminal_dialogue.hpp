#pragma once
// A person at a plain terminal: the board's menu and questions as prompts,
// answers as typed lines. The end of input hangs up.

#include "caller/dialogue.hpp"

#include <istream>
#include <ostream>

namespace board {

class TerminalDialogue : public Dialogue {
  public:
    TerminalDialogue(std::istream& keyboard, std::ostream& screen);

    CallerAction next_action() override;
    SearchChoice choose(const SearchChoice& wished,
                        const std::vector<ConferenceOffer>& offered) override;

  private:
    bool confirm(const std::string& question) override;
    std::ostream& screen() override { return screen_; }
    // The next typed line, trimmed; nothing once the input has ended.
    std::optional<std::string> ask(const std::string& prompt);
    std::optional<int32_t> ask_number(const std::string& prompt);

    std::istream& keyboard_;
    std::ostream& screen_;
};

} // namespace board
