#pragma once
// The caller's side of a session: a person at a terminal or a script.

#include "caller/caller_action.hpp"

#include <ostream>
#include <string>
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
    // A yes-or-no question of the board.
    virtual bool confirm(const std::string& question) = 0;
    // Where the caller reads what the board shows.
    virtual std::ostream& screen() = 0;
};

} // namespace board
