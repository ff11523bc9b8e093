// The instance's start and end: how the board started it, a restart, and the
// two ways out.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/requests.hpp"
#include "text/short_string.hpp"

#include <keyword/keyword.h>

namespace keyword {

StepOutcome StepStart(THostHandle h, TPlugInstance& in) {
    // Compared whole: no trimming, so " -T" and "-TX" are plain starts.
    std::string parameter = UpperAscii(host::StartParameter(h));
    if (parameter == "-T") {
        StartTaggedRun(h, in);
        in.State = psIdle;
        return Continue(0);
    }
    SendCodeOnly(h, parameter == "-N" ? KW_RQ_START_NEW : KW_RQ_START_PLAIN);
    in.State = psListConfs;
    return Wait(1);
}

int16_t Restart(TPlugInstance& in) {
    return RunFrom(in, psStart);
}

int16_t Close(THostHandle h, TPlugInstance& in) {
    in.SelIds = {};
    SendCodeOnly(h, KW_RQ_END);
    return 2;
}

int16_t Exit(THostHandle h) {
    SendCodeOnly(h, KW_RQ_END);
    return 2;
}

} // namespace keyword
