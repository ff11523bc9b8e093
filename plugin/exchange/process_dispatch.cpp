/*
 * Runs one step of an instance through the handler table, and keeps whether it now waits for the
 * next call.
 */
#include "engine/state_table.hpp"
#include "exchange/dispatch.hpp"

namespace keyword {

int16_t ProcessStep(THostHandle h) {
    TPlugInstance* in = FindInstance(h);
    if (!in || in->Waiting == 1) {
        return 0;
    }
    StepFn step = HandlersOf(in->State).step;
    StepOutcome outcome = step ? step(h, *in) : Wait(0);
    in->Waiting = outcome.waits ? 1 : 0;
    return outcome.result;
}

} // namespace keyword
