/*
 * Talks with a caller at a terminal, blocking on the keyboard until each question is settled.
 * Every prompt goes through ask, which starts a new page and returns an empty optional when the
 * input has ended; the other methods loop on it until a line is usable. Listings go through the
 * same paged screen, which reads its "more?" answers from the same keyboard.
 */
#include "caller/terminal_dialogue.hpp"

#include "caller/typed_text.hpp"
#include "text/safe_text.hpp"

#include <cctype>

namespace board {
namespace {

// std::toupper is undefined for negative values, hence the cast; '\0' for an empty line matches
// none of the letters asked for.
char first_letter(const std::string& text) {
    return text.empty() ? '\0'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

} // namespace

TerminalDialogue::TerminalDialogue(std::istream& keyboard, std::ostream& screen, int page_height)
    : keyboard_(keyboard), paged_(keyboard, screen, page_height) {}

std::optional<std::string> TerminalDialogue::ask(const std::string& prompt) {
    // Must come before the prompt: if the caller declined the rest of a listing, the screen is
    // still hiding output and the question would not be seen.
    paged_.new_page();
    paged_ << prompt << std::flush;
    std::string line;
    if (!std::getline(keyboard_, line)) {
        paged_ << "\n";
        return std::nullopt;
    }
    return trimmed(line);
}

// The two levels of optional tell two cases apart: an empty outer one means the input ended, an
// empty inner one means the caller pressed Enter to go back to the menu.
std::optional<std::optional<int32_t>> TerminalDialogue::ask_file_number() {
    while (auto line = ask("File number (Enter for the menu): ")) {
        if (line->empty()) {
            // Returning std::nullopt here would give an empty outer optional and so read as a
            // caller who hung up.
            return std::optional<int32_t>();
        }
        if (auto value = number_of(*line)) {
            return value;
        }
        paged_ << "Please type a number, or Enter for the menu.\n";
    }
    return std::nullopt;
}

CallerAction TerminalDialogue::next_action() {
    // Stays at its defaults until an answer is complete, so each early return below on ended input
    // means quit.
    CallerAction action;
    while (true) {
        auto line = ask("\n[S]earch  [N]ew files  [D]etails  [G]et a file  [F]orward  [Q]uit: ");
        if (!line) {
            return action; // hung up: quit
        }
        switch (first_letter(*line)) {
        case 'S': {
            auto text = ask("Search for: ");
            if (!text) {
                return action;
            }
            if (text->empty() || text->size() > 100) {
                paged_ << "A search text has 1 to 100 characters.\n";
                // Resumes the while loop, not the switch, so the caller sees the menu again.
                continue;
            }
            action.kind = CallerAction::Kind::search;
            action.search.text = *text;
            return action;
        }
        case 'N': {
            auto days = ask("New files since your last call [L], or of the last how many days? ");
            if (!days) {
                return action;
            }
            bool last_call = first_letter(*days) == 'L' || days->empty();
            auto n = last_call ? std::optional(since_last_call) : number_of(*days);
            // Only typed numbers are checked for their sign, as since_last_call is a marker rather
            // than a count. "30" asks for 30 days, while "-2" and "soon" lead back to the menu.
            if (!n || (!last_call && *n < 0)) {
                paged_ << "Please type L or a number of days.\n";
                continue;
            }
            action.kind = CallerAction::Kind::search;
            action.search.new_days = *n;
            return action;
        }
        case 'D':
        case 'G':
        case 'F': {
            char letter = first_letter(*line);
            auto id = ask_file_number();
            if (!id) {
                return action;
            }
            // The caller pressed Enter without a number, so the menu comes again.
            if (!*id) {
                continue;
            }
            action.kind = letter == 'D'   ? CallerAction::Kind::show
                          : letter == 'G' ? CallerAction::Kind::download
                                          : CallerAction::Kind::forward;
            // The first star opens the outer optional and the second the inner one; both were
            // checked above.
            action.file_id = **id;
            return action;
        }
        case 'Q':
            return action;
        default:
            paged_ << "Please choose one of the letters in brackets.\n";
        }
    }
}

SearchChoice TerminalDialogue::choose(const SearchChoice& wished,
                                      const std::vector<ConferenceOffer>& offered) {
    // Works on a copy, so whatever is not asked about here is returned as wished.
    SearchChoice choice = wished;
    if (offered.empty()) {
        paged_ << "No conference is open to you.\n";
        return choice;
    }
    paged_ << "\nConferences you may search:\n";
    for (const ConferenceOffer& c : offered) {
        paged_ << "  " << c.id << "  " << shown(c.name) << "\n";
    }
    while (auto line = ask("Conference numbers separated by blanks, or A for all: ")) {
        if (line->empty() || first_letter(*line) == 'A') {
            choice.all_conferences = true;
            break;
        }
        std::vector<int32_t> ids;
        bool good = true;
        for (const std::string& word : words_of(*line)) {
            auto id = number_of(word);
            // One bad word spoils the whole line: for "4 x 9" the list ends up with 4 and 9, but
            // good is false, so the list is dropped and the question is repeated.
            good = good && id.has_value();
            if (id) {
                ids.push_back(*id);
            }
        }
        if (good) {
            choice.all_conferences = false;
            choice.conferences = ids;
            break;
        }
        paged_ << "Please type conference numbers or A.\n";
    }
    // The CD-ROM question belongs to text searches only; a search for new files keeps the setting
    // it came with.
    if (!choice.is_new_files()) {
        choice.include_cdrom = confirm("Search the CD-ROM libraries too?");
    }
    return choice;
}

// An empty line is no answer and brings the question again. Only ended input leaves the loop
// without a letter, and that counts as no.
bool TerminalDialogue::confirm(const std::string& question) {
    while (auto line = ask(question + " (y/n) ")) {
        char letter = first_letter(*line);
        if (letter == 'Y' || letter == 'N') {
            return letter == 'Y';
        }
    }
    return false;
}

} // namespace board
