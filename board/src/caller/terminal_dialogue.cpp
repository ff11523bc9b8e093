#include "caller/terminal_dialogue.hpp"

namespace board {

TerminalDialogue::TerminalDialogue(std::istream& keyboard, std::ostream& screen, int page_height)
    : keyboard_(keyboard), paged_(keyboard, screen, page_height), conversation_(paged_, false) {}

void TerminalDialogue::answer_from_keyboard() {
    std::string line;
    while (conversation_.asking()) {
        if (!std::getline(keyboard_, line)) {
            conversation_.hang_up();
            return;
        }
        // The caller has read what was shown before the next prompt.
        paged_.new_page();
        conversation_.take(line);
    }
}

std::optional<CallerAction> TerminalDialogue::next_action() {
    paged_.new_page();
    conversation_.ask_action(first_call());
    answer_from_keyboard();
    return conversation_.action();
}

std::optional<SearchChoice> TerminalDialogue::choose(const SearchChoice& wished,
                                                     const std::vector<ConferenceOffer>& offered) {
    paged_.new_page();
    conversation_.ask_choice(wished, offered);
    answer_from_keyboard();
    return conversation_.choice();
}

std::optional<bool> TerminalDialogue::confirm(const std::string& question) {
    paged_.new_page();
    conversation_.ask_yes_no(question);
    answer_from_keyboard();
    return conversation_.yes();
}

} // namespace board
