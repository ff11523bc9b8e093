#pragma once
// A caller who follows a script; what the board shows goes to a screen
// stream, with each wish echoed so that the transcript reads as a call.

#include "caller/dialogue.hpp"
#include "caller/script.hpp"

#include <ostream>
#include <vector>

namespace board {

class ScriptDialogue : public Dialogue {
  public:
    ScriptDialogue(std::vector<ScriptStep> steps, std::ostream& screen);

    std::optional<CallerAction> next_action() override;
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>& offered) override;

  private:
    // The script's next line when it is an answer; yes when it is not.
    std::optional<bool> confirm(const std::string& question) override;
    std::ostream& screen() override { return screen_; }

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    std::ostream& screen_;
};

} // namespace board
