/*
 * Puts questions to a caller over several turns instead of blocking for the answer. Each question
 * method returns nullopt until the lines given to typed() have settled it, then returns the
 * answer; meanwhile the same call has to be repeated. The questions share one asked_ flag, so a
 * second one must not start before the first one's answer has been collected.
 */
#include "line/line_dialogue.hpp"

namespace board {

LineDialogue::LineDialogue(LineScreen& screen)
    : screen_(screen), conversation_(screen.stream(), true) {}

// The first call asks and later ones only look, so `ask` runs once per question; clearing asked_
// with the answer lets the next call ask afresh.
template <class Ask> bool LineDialogue::answered(Ask ask) {
    if (!asked_) {
        asked_ = true;
        screen_.must_show();
        ask();
    }
    if (conversation_.asking()) {
        return false;
    }
    asked_ = false;
    return true;
}

std::optional<CallerAction> LineDialogue::next_action() {
    if (!answered([this] { conversation_.ask_action(first_call()); })) {
        return std::nullopt;
    }
    return conversation_.action();
}

std::optional<SearchChoice> LineDialogue::choose(const SearchChoice& wished,
                                                 const std::vector<ConferenceOffer>& offered) {
    if (!answered([&] { conversation_.ask_choice(wished, offered); })) {
        return std::nullopt;
    }
    return conversation_.choice();
}

std::optional<bool> LineDialogue::confirm(const std::string& question) {
    if (!answered([&] { conversation_.ask_yes_no(question); })) {
        return std::nullopt;
    }
    return conversation_.yes();
}

bool LineDialogue::waiting_for_caller() const {
    return screen_.holding() || screen_.behind() || asking();
}

void LineDialogue::goodbye() {
    if (menu_follows_) {
        screen() << "Your tagged run is over; the board's menu follows.\n";
    } else {
        Dialogue::goodbye();
    }
}

void LineDialogue::typed(const std::string& line) {
    // This comes first so that whatever the conversation writes in reply counts from the top of a
    // new page.
    screen_.caller_typed();
    conversation_.take(line);
}

} // namespace board

namespace board {

void LineDialogue::welcome(const std::string& system_name) {
    screen() << "\nWelcome to " << system_name << ".\n";
}

void LineDialogue::ask_login() {
    screen() << "Login: " << std::flush;
}

void LineDialogue::ask_password() {
    screen() << "Password: " << std::flush;
}

void LineDialogue::login_failed(bool last_try) {
    screen() << wrong_login_words << "\n";
    if (last_try) {
        screen() << last_try_words << "\n";
    }
}

// The same box in the two ways the board can send it: as DOS bytes and in
// UTF-8. The caller names the line that shows it.
void LineDialogue::ask_characters() {
    // Ask this before the screen is given a UTF-8 code page: from then on put() converts every
    // byte above ASCII, and neither box would arrive as written here.
    screen() << "\nWhich line shows a box drawn with double lines?\n"
             << "  1  \xC9\xCD\xCD\xCD\xCD\xBB  (a BBS terminal)\n"
             << "  2  \u2554\u2550\u2550\u2550\u2550\u2557  (UTF-8)\n"
             << "Type 1 or 2: " << std::flush;
}

void LineDialogue::idle_too_long() {
    screen() << "\nNothing was typed for too long: the call ends.\n";
}

} // namespace board
