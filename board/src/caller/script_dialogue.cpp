/*
 * Plays the steps of a script in order, with next_ as the single position that wishes and answers
 * share. next_action takes the next wish and confirm takes an answer only if it stands next, so an
 * answer must directly follow the wish that raises its question.
 */
#include "caller/script_dialogue.hpp"

#include "text/safe_text.hpp"

namespace board {
namespace {

std::string echo_of(const CallerAction& a) {
    switch (a.kind) {
    case CallerAction::Kind::search:
        if (a.search.is_new_files()) {
            return *a.search.new_days == since_last_call
                       ? "new files since my last call"
                       : "new files of the last " + std::to_string(*a.search.new_days) + " day(s)";
        }
        return "search " + shown(a.search.text);
    case CallerAction::Kind::show:
        return "show " + std::to_string(a.file_id);
    case CallerAction::Kind::download:
        return "download " + std::to_string(a.file_id);
    case CallerAction::Kind::forward:
        return "forward " + std::to_string(a.file_id);
    case CallerAction::Kind::quit:
        return "quit";
    case CallerAction::Kind::close:
        return "close";
    }
    // Reached for kinds that no script line can produce, such as take_results.
    return {};
}

} // namespace

ScriptDialogue::ScriptDialogue(std::vector<ScriptStep> steps, std::ostream& screen)
    : steps_(std::move(steps)), screen_(screen) {}

CallerAction ScriptDialogue::next_action() {
    // Answers left over from a question that was never asked are reported and passed over, so they
    // cannot be taken for a wish.
    while (next_ < steps_.size() && steps_[next_].is_answer) {
        screen_ << "(script line " << steps_[next_].line << ": no question to answer)\n";
        ++next_;
    }
    // Past the end of the script the default action stands, so a script without a quit line still
    // ends the call.
    CallerAction action;
    if (next_ < steps_.size()) {
        action = steps_[next_++].action;
    }
    screen_ << "> " << echo_of(action) << "\n";
    return action;
}

SearchChoice ScriptDialogue::choose(const SearchChoice& wished,
                                    const std::vector<ConferenceOffer>&) {
    // The choose, cdrom and halt lines were already worked into the wish when the script was read.
    return wished;
}

bool ScriptDialogue::confirm(const std::string& question) {
    bool yes = true;
    // If a wish stands next, next_ does not move, so that wish is still there for next_action.
    if (next_ < steps_.size() && steps_[next_].is_answer) {
        yes = steps_[next_++].answer;
    }
    screen_ << question << " " << (yes ? "yes" : "no") << "\n";
    return yes;
}

} // namespace board
