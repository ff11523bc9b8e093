/*
 * Turns a script into a list of steps, checking each line as it is read. The lines choose, cdrom
 * and halt make no step: they change one running SearchChoice, which each later search copies. The
 * other verbs each add a step. The first bad line throws through fail, so a caller of read_script
 * gets either the whole script or nothing.
 */
#include "caller/script.hpp"

#include "caller/typed_text.hpp"
#include "errors/board_error.hpp"

namespace board {
namespace {

struct LineWords {
    std::string verb;
    std::string rest;
};

// Expects a trimmed line. "halt  after 5" gives "halt" and "after 5", while "quit" has no blank
// and gives an empty rest.
LineWords split(const std::string& line) {
    size_t blank = line.find_first_of(" \t");
    if (blank == std::string::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), trimmed(line.substr(blank))};
}

[[noreturn]] void fail(size_t line, const std::string& why) {
    throw BoardError("script line " + std::to_string(line) + ": " + why);
}

// Throws instead of returning a default, so callers can use the value unchecked; `what` names the
// expected thing in the message.
int32_t number(size_t line, const std::string& text, const char* what) {
    auto value = number_of(text);
    if (!value) {
        fail(line, std::string("expected ") + what + ", found \"" + text + "\"");
    }
    return *value;
}

std::vector<int32_t> numbers(size_t line, const std::string& text) {
    std::vector<int32_t> ids;
    for (const std::string& word : words_of(text)) {
        ids.push_back(number(line, word, "a conference id"));
    }
    return ids;
}

bool on_off(size_t line, const std::string& text, const char* on, const char* off) {
    if (text == on) {
        return true;
    }
    if (text != off) {
        fail(line, std::string("expected ") + on + " or " + off);
    }
    return false;
}

} // namespace

std::vector<ScriptStep> read_script(std::istream& in) {
    std::vector<ScriptStep> steps;
    SearchChoice choice;
    std::string raw;
    // The count goes up for blank and comment lines too, so the numbers in messages match the
    // script as an editor shows it.
    for (size_t line = 1; std::getline(in, raw); ++line) {
        std::string text = trimmed(raw);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        auto [verb, rest] = split(text);
        ScriptStep step;
        step.line = line;
        CallerAction& action = step.action;
        if (verb == "choose") {
            // Each choose replaces the earlier one entirely. "choose 3 7" clears all_conferences
            // and lists 3 and 7; a bare "choose" gives an empty list and is refused below.
            choice.all_conferences = rest == "all";
            choice.conferences =
                choice.all_conferences ? std::vector<int32_t>{} : numbers(line, rest);
            if (!choice.all_conferences && choice.conferences.empty()) {
                fail(line, "choose needs \"all\" or conference ids");
            }
            continue;
        }
        if (verb == "cdrom") {
            choice.include_cdrom = on_off(line, rest, "on", "off");
            continue;
        }
        if (verb == "halt") {
            // Resetting the optional removes the limit, which differs from "halt after 0", where a
            // limit of zero is stored.
            if (rest == "off") {
                choice.halt_after.reset();
            } else if (rest.rfind("after ", 0) == 0) {
                // Six is the length of "after ", so "after 25" leaves "25" to be read.
                choice.halt_after = number(line, trimmed(rest.substr(6)), "a number of files");
                if (*choice.halt_after < 0) {
                    fail(line, "a number of files cannot be negative");
                }
            } else {
                fail(line, "expected halt after <files> or halt off");
            }
            continue;
        }
        if (verb == "search") {
            if (rest.empty() || rest.size() > 100) {
                fail(line, "a search text has 1 to 100 characters");
            }
            action.kind = CallerAction::Kind::search;
            // The text goes into the copy, not into choice, so a later search starts from the
            // settings alone, and later settings do not reach back into this step.
            action.search = choice;
            action.search.text = rest;
        } else if (verb == "new") {
            action.kind = CallerAction::Kind::search;
            action.search = choice;
            action.search.new_days =
                rest == "last-call" ? since_last_call : number(line, rest, "last-call or days");
            if (*action.search.new_days < since_last_call) {
                fail(line, "days cannot be negative");
            }
        } else if (verb == "show" || verb == "download" || verb == "forward") {
            action.kind = verb == "show"       ? CallerAction::Kind::show
                          : verb == "download" ? CallerAction::Kind::download
                                               : CallerAction::Kind::forward;
            action.file_id = number(line, rest, "a file id");
        } else if (verb == "answer") {
            step.is_answer = true;
            step.answer = on_off(line, rest, "yes", "no");
        } else if ((verb == "quit" || verb == "close") && rest.empty()) {
            action.kind = verb == "quit" ? CallerAction::Kind::quit : CallerAction::Kind::close;
        } else {
            fail(line, "unknown wish \"" + text + "\"");
        }
        steps.push_back(step);
    }
    return steps;
}

} // namespace board
