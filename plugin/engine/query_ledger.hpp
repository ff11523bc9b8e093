#pragma once
// The queries an instance has made that the host has not answered yet. Every
// query gets exactly one answer, in order, so their count tells which query
// an answer belongs to: one made before a command moved the instance belongs
// to where the instance was, not to the state it is in now.

#include <cstdint>

namespace keyword {

struct TQueryLedger {
    uint32_t unanswered = 0;
    uint32_t stale = 0; // the oldest of them, made before the instance was moved

    void Asked() { ++unanswered; }
    // A command moved the instance: the answers still owed are not its state's.
    void Moved() { stale = unanswered; }
    // Books an answer; true when it answers a query of the instance's state.
    // An answer to no query at all is not one of its state's either.
    bool AnswerIsCurrent() {
        if (unanswered == 0) {
            return false;
        }
        --unanswered;
        if (stale > 0) {
            --stale;
            return false;
        }
        return true;
    }
};

} // namespace keyword
