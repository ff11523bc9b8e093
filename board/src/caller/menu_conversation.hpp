#pragma once
// The board's menu and questions as prompts, and the caller's typed lines as
// answers, one line at a time: a person at the terminal feeds it from the
// keyboard, a caller on a line from the connection as the lines come in.

#include "caller/caller_action.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace board {

// A terminal's width when it has not told it, and the narrowest laid out.
constexpr size_t default_columns = 80;
constexpr size_t min_columns = 40;

class MenuConversation {
  public:
    // `transfers`: the caller can take files home and send the tag file back
    // (a caller on a line), so the menu offers that.
    MenuConversation(std::ostream& screen, bool transfers);

    // The caller's terminal is this wide: the menu is laid out and listings
    // are cut to it (never below min_columns).
    void set_columns(size_t columns);
    size_t columns() const { return columns_; }

    // Each question shows its first prompt. The choice is among the
    // conferences offered, of which there is at least one.
    // `first_call`: new files are offered since the caller was added.
    void ask_action(bool first_call);
    void ask_choice(const SearchChoice& wished, const std::vector<ConferenceOffer>& offered);
    void ask_yes_no(const std::string& question);

    bool asking() const { return step_ != Step::answered; }
    // A line the caller typed, without its line end; true once the question
    // is answered.
    bool take(const std::string& typed);
    // The input ended: the answer of a caller who hung up (quit, no, the
    // choice as wished).
    void hang_up();

    const CallerAction& action() const { return std::get<CallerAction>(answer_); }
    const SearchChoice& choice() const { return std::get<SearchChoice>(answer_); }
    bool yes() const { return std::get<bool>(answer_); }

  private:
    enum class Step {
        answered,
        menu,
        search_text,
        new_days,
        file_number,
        conferences,
        cdrom,
        yes_no,
    };

    void prompt();
    void show_menu();
    void show_offered();
    void take_menu_letter(char letter);
    void take_conferences(const std::string& line);
    void answer(std::variant<CallerAction, SearchChoice, bool> given);

    std::ostream& screen_;
    bool transfers_;
    bool first_call_ = false;
    size_t columns_ = default_columns;
    std::vector<ConferenceOffer> offered_; // conferences, cdrom
    Step step_ = Step::answered;
    std::string question_;           // yes_no
    CallerAction::Kind file_wish_{}; // file_number: what the number is for
    SearchChoice choice_;            // conferences, cdrom: the choice so far
    std::variant<CallerAction, SearchChoice, bool> answer_;
};

} // namespace board
