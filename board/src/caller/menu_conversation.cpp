#include "caller/menu_conversation.hpp"

#include "caller/typed_text.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <cctype>

namespace board {
namespace {

// The cast is needed because std::toupper is undefined for negative char values, which bytes above
// 127 can be. An empty line gives '\0', which matches no letter.
char first_letter(const std::string& text) {
    return text.empty() ? '\0'
                        : static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

struct MenuItem {
    char letter;
    const char* words;
};

constexpr MenuItem menu_items[] = {
    {'S', "[S]earch"},  {'N', "[N]ew files"},    {'D', "[D]etails"},         {'G', "[G]et a file"},
    {'F', "[F]orward"}, {'R', "[R]esults file"}, {'U', "[U]pload tag file"}, {'Q', "[Q]uit"},
};

bool on_menu(char letter, bool transfers) {
    return transfers || (letter != 'R' && letter != 'U');
}

} // namespace

MenuConversation::MenuConversation(std::ostream& screen, bool transfers)
    : screen_(screen), transfers_(transfers) {}

void MenuConversation::set_columns(size_t columns) {
    columns_ = std::max(columns, min_columns);
}

void MenuConversation::ask_action(bool first_call) {
    first_call_ = first_call;
    step_ = Step::menu;
    prompt();
}

void MenuConversation::ask_choice(const SearchChoice& wished,
                                  const std::vector<ConferenceOffer>& offered) {
    choice_ = wished;
    offered_ = offered;
    show_offered();
    step_ = Step::conferences;
    prompt();
}

void MenuConversation::show_offered() {
    screen_ << "\nConferences you may search:\n";
    for (const ConferenceOffer& c : offered_) {
        screen_ << fitted("  " + std::to_string(c.id) + "  " + shown(c.name), columns_) << "\n";
    }
}

// The menu's choices, as many to a row as the terminal takes; the prompt
// ends the last row. A row stays one character short of the width, where
// many terminals wrap by themselves.
void MenuConversation::show_menu() {
    const std::string gap = "  ";
    const std::string end = ": ";
    std::string row = "\n";
    size_t used = 0;
    std::vector<const MenuItem*> items;
    for (const MenuItem& item : menu_items) {
        if (on_menu(item.letter, transfers_)) {
            items.push_back(&item);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        std::string words = items[i]->words;
        size_t needs = words.size() + (i + 1 == items.size() ? end.size() : 0);
        if (used > 0 && used + gap.size() + needs >= columns_) {
            row += "\n";
            used = 0;
        }
        if (used > 0) {
            row += gap;
            used += gap.size();
        }
        row += words;
        used += words.size();
    }
    screen_ << row << end;
}

void MenuConversation::ask_yes_no(const std::string& question) {
    question_ = question;
    step_ = Step::yes_no;
    prompt();
}

void MenuConversation::prompt() {
    switch (step_) {
    case Step::answered:
        break;
    case Step::menu:
        show_menu();
        break;
    case Step::search_text:
        screen_ << "Search for: ";
        break;
    case Step::new_days:
        screen_ << "New files since " << (first_call_ ? "you were added" : "your last call")
                << " [L], or of the last how many days? ";
        break;
    case Step::file_number:
        screen_ << "File number (Enter for the menu): ";
        break;
    case Step::conferences:
        screen_ << "Conference numbers, or A for all: ";
        break;
    case Step::cdrom:
        screen_ << "Search the CD-ROM libraries too? (y/n) ";
        break;
    case Step::yes_no:
        screen_ << question_ << " (y/n) ";
        break;
    }
    screen_ << std::flush;
}

bool MenuConversation::take(const std::string& typed) {
    std::string line = trimmed(typed);
    switch (step_) {
    case Step::answered:
        return true;
    case Step::menu:
        take_menu_letter(first_letter(line));
        break;
    case Step::search_text:
        if (line.empty() || line.size() > 100) {
            screen_ << "A search text has 1 to 100 characters.\n";
            step_ = Step::menu;
            break;
        }
        {
            CallerAction action;
            action.kind = CallerAction::Kind::search;
            action.search.text = line;
            answer(action);
        }
        break;
    case Step::new_days: {
        bool last_call = first_letter(line) == 'L' || line.empty();
        auto n = last_call ? std::optional(since_last_call) : number_of(line);
        if (!n || (!last_call && *n < 0)) {
            screen_ << "Please type L or a number of days.\n";
            step_ = Step::menu;
            break;
        }
        CallerAction action;
        action.kind = CallerAction::Kind::search;
        action.search.new_days = *n;
        answer(action);
        break;
    }
    case Step::file_number:
        if (line.empty()) {
            step_ = Step::menu;
        } else if (auto id = number_of(line)) {
            CallerAction action;
            action.kind = file_wish_;
            action.file_id = *id;
            answer(action);
        } else {
            screen_ << "Please type a number, or Enter for the menu.\n";
        }
        break;
    case Step::conferences:
        take_conferences(line);
        break;
    case Step::cdrom:
    case Step::yes_no: {
        char letter = first_letter(line);
        if (letter == 'Y' || letter == 'N') {
            if (step_ == Step::cdrom) {
                choice_.include_cdrom = letter == 'Y';
                answer(choice_);
            } else {
                answer(letter == 'Y');
            }
        } else {
            screen_ << "Please type Y for yes or N for no.\n";
        }
        break;
    }
    }
    prompt();
    return !asking();
}

void MenuConversation::take_menu_letter(char letter) {
    CallerAction action;
    switch (letter) {
    case 'S':
        step_ = Step::search_text;
        return;
    case 'N':
        step_ = Step::new_days;
        return;
    case 'D':
    case 'G':
    case 'F':
        file_wish_ = letter == 'D'   ? CallerAction::Kind::show
                     : letter == 'G' ? CallerAction::Kind::download
                                     : CallerAction::Kind::forward;
        step_ = Step::file_number;
        return;
    case 'R':
    case 'U':
        if (transfers_) {
            action.kind = letter == 'R' ? CallerAction::Kind::take_results
                                        : CallerAction::Kind::send_tag_file;
            answer(action);
            return;
        }
        break;
    case 'Q':
        answer(action);
        return;
    default:
        break;
    }
    std::string letters;
    for (const MenuItem& item : menu_items) {
        if (on_menu(item.letter, transfers_)) {
            letters += letters.empty() ? "" : ", ";
            letters += item.letter;
        }
    }
    screen_ << "Please choose one of the letters in brackets: " << letters << ".\n";
}

void MenuConversation::take_conferences(const std::string& line) {
    if (line.empty() || first_letter(line) == 'A') {
        choice_.all_conferences = true;
    } else {
        std::vector<int32_t> ids;
        for (const std::string& word : words_of(line)) {
            auto id = number_of(word);
            if (!id) {
                screen_ << "Please type conference numbers or A.\n";
                return;
            }
            bool listed = std::any_of(offered_.begin(), offered_.end(),
                                      [&](const ConferenceOffer& c) { return c.id == *id; });
            if (!listed) {
                screen_ << "Conference " << *id << " is not one you may search.\n";
                show_offered();
                return;
            }
            ids.push_back(*id);
        }
        choice_.all_conferences = false;
        choice_.conferences = ids;
    }
    if (choice_.is_new_files()) {
        answer(choice_);
    } else {
        step_ = Step::cdrom;
    }
}

void MenuConversation::hang_up() {
    switch (step_) {
    case Step::answered:
        return;
    case Step::conferences:
    case Step::cdrom:
        // At the CD-ROM question choice_ already holds the conferences just typed, so they are
        // kept along with the wished CD-ROM setting.
        answer(choice_);
        break;
    case Step::yes_no:
        answer(false);
        break;
    default:
        answer(CallerAction{});
        break;
    }
    screen_ << "\n";
}

// The type passed in selects the alternative held, and std::get for another one throws, so each
// question must end in its own type.
void MenuConversation::answer(std::variant<CallerAction, SearchChoice, bool> given) {
    answer_ = std::move(given);
    step_ = Step::answered;
}

} // namespace board
