// Commands of the instance's life.
#include "engine/requests.hpp"
#include "exchange/commands.hpp"

#include <keyword/keyword.h>

namespace keyword {

// Drops the selection before ending, which Exit does not do; the 2 tells that the end request was
// sent.
int16_t Close(THostHandle h, TPlugInstance& in) {
    in.SelIds = {};
    SendCodeOnly(h, KW_RQ_END);
    return 2;
}

int16_t Exit(THostHandle h) {
    SendCodeOnly(h, KW_RQ_END);
    return 2;
}

int16_t Restart(TPlugInstance& in) {
    in.State = psStart;
    // Without this, ProcessStep would return early and never run the start step.
    in.Waiting = 0;
    return 1;
}

} // namespace keyword
