#pragma once
// What runs in each state: its step, which PLUGPROCESS runs, and the handling
// of the answer it waits for, which PLUGDATA runs. STATES.md tells what each
// state means.

#include "engine/step.hpp"

#include <cstdint>

namespace keyword {

struct StateHandlers {
    StepFn step = nullptr;     // none: PLUGPROCESS waits and gives 0
    AnswerFn answer = nullptr; // none: an answer that comes is dropped
};

// The handlers of a state; a code outside the states has neither.
const StateHandlers& HandlersOf(int16_t state);

} // namespace keyword
