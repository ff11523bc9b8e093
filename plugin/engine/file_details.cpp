// The details of one file, asked for with cmdShowFile; the answer is reported
// when it arrives.
#include "engine/flows.hpp"
#include "engine/queries.hpp"

namespace keyword {

StepOutcome StepFetchDetails(THostHandle h, TPlugInstance& in) {
    QueryFile(h, in.ShowFileId);
    return Wait(0);
}

StepOutcome StepDetailsDone(THostHandle, TPlugInstance& in) {
    in.State = psIdle;
    return Wait(0);
}

} // namespace keyword
