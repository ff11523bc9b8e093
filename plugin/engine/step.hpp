#pragma once
// How a flow moves an instance on. A step (PLUGPROCESS) and the handling of an
// answer (PLUGDATA) each end by going on, so that the next PLUGPROCESS runs the
// state just set, or by waiting for an answer or a command. A command
// (PLUGCOMMAND) hands the instance to a flow by setting the state to run next.

#include "base/host_handle.hpp"
#include "engine/plug_instance.hpp"

#include <cstdint>

namespace keyword {

struct StepOutcome {
    bool waits;
    int16_t result; // PLUGPROCESS's result; PLUGDATA gives 0 whatever it is
};

inline StepOutcome Continue(int16_t result) {
    return {false, result};
}
inline StepOutcome Wait(int16_t result) {
    return {true, result};
}

// Goes on in `state`: the next PLUGPROCESS runs its step.
inline StepOutcome GoOn(TPlugInstance& in, TPlugState state) {
    in.State = state;
    return Continue(1);
}

// The step of a state, and the handling of the answer that a state waits for.
using StepFn = StepOutcome (*)(THostHandle h, TPlugInstance& in);
using AnswerFn = StepOutcome (*)(THostHandle h, TPlugInstance& in, const void* answer);

// A command hands the instance to `state`. The answers still owed to the
// queries made before belong to where it was: they are dropped when they come,
// so a query the command makes itself comes after this.
inline void MoveTo(TPlugInstance& in, TPlugState state) {
    in.State = state;
    in.Queries.Moved();
}

// A command's way into a flow: the next PLUGPROCESS runs `state`, and the
// command's result 1 asks the host to call it.
inline int16_t RunFrom(TPlugInstance& in, TPlugState state) {
    MoveTo(in, state);
    in.Waiting = 0;
    return 1;
}

} // namespace keyword
