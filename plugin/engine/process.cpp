/*
 * Advances one caller's instance by a single step per call. ProcessStep finds the instance, lets
 * RunStep pick the step for its State, and stores in Waiting whether the next call may go on. The
 * steps themselves set the State that follows.
 */
#include "engine/process.hpp"

#include "engine/flows.hpp"

namespace keyword {
namespace {

// A new state with work to do needs a case here, or its instance merely waits.
StepOutcome RunStep(THostHandle h, TPlugInstance& in) {
    switch (in.State) {
    case psNoConferences:
        return StepNoConferences(h, in);
    case psSearchDone:
        return StepSearchDone(h, in);
    case psNextSearchConf:
        return StepNextSearchConf(h, in);
    case psCheckSearchConf:
        return StepCheckSearchConf(h, in);
    case psNextLibrary:
        return StepNextLibrary(h, in);
    case psCheckLibrary:
        return StepCheckLibrary(h, in);
    case psNextFile:
        return StepNextFile(h, in);
    case psMatchFile:
        return StepMatchFile(h, in);
    case psListConfs:
        return StepListConfs(h, in);
    case psNextListedConf:
        return StepNextListedConf(h, in);
    case psCheckLibraryCount:
        return StepCheckLibraryCount(h, in);
    case psOfferConf:
        return StepOfferConf(h, in);
    case psListDone:
        return StepListDone(h, in);
    case psFetchDetails:
        return StepFetchDetails(h, in);
    case psDetailsDone:
        return StepDetailsDone(h, in);
    case psStart:
        return StepStart(h, in);
    case psNextTagged:
        return StepNextTagged(h, in);
    case psCheckTaggedFile:
        return StepCheckTaggedFile(h, in);
    case psCheckTaggedLib:
        return StepCheckTaggedLib(h, in);
    case psCheckTaggedConf:
        return StepCheckTaggedConf(h, in);
    default:
        // The waiting states, and codes without a step.
        return Wait(0);
    }
}

} // namespace

int16_t ProcessStep(THostHandle h) {
    TPlugInstance* in = FindInstance(h);
    // A handle without an instance, or one still waiting, does no work and reports 0.
    if (!in || in->Waiting == 1) {
        return 0;
    }
    StepOutcome outcome = RunStep(h, *in);
    // Written after the step, so the outcome overrides any Waiting the step set itself, and a step
    // must leave the instance alive.
    in->Waiting = outcome.waits ? 1 : 0;
    return outcome.result;
}

} // namespace keyword
