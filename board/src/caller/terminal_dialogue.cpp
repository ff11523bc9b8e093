#include "caller/terminal_dialogue.hpp"

namespace board {

TerminalDialogue::TerminalDialogue(std::istream& keyboard, std::ostream& screen)
    : keyboard_(keyboard), screen_(screen), conversation_(screen, false) {}

void TerminalDialogue::answer_from_keyboard() {
    std::string line;
    while (conversation_.asking()) {
        if (!std::getline(keyboard_, line)) {
            conversation_.hang_up();
            return;
        }
        conversation_.take(line);
    }
}

std::optional<CallerAction> TerminalDialogue::next_action() {
    conversation_.ask_action();
    answer_from_keyboard();
    return conversation_.action();
}

std::optional<SearchChoice> TerminalDialogue::choose(const SearchChoice& wished,
                                                     const std::vector<ConferenceOffer>& offered) {
    conversation_.ask_choice(wished, offered);
    answer_from_keyboard();
    return conversation_.choice();
}

std::optional<bool> TerminalDialogue::confirm(const std::string& question) {
    conversation_.ask_yes_no(question);
    answer_from_keyboard();
    return conversation_.yes();
}

} // namespace board
