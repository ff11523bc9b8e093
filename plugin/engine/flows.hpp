#pragma once
// The steps of the flows that PLUGPROCESS runs, one function per state.

#include "engine/step.hpp"

namespace keyword {

// Start of an instance.
StepOutcome StepStart(THostHandle h, TPlugInstance& in);

// The search walk.
StepOutcome StepNoConferences(THostHandle h, TPlugInstance& in);
StepOutcome StepSearchDone(THostHandle h, TPlugInstance& in);
StepOutcome StepNextSearchConf(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckSearchConf(THostHandle h, TPlugInstance& in);
StepOutcome StepNextLibrary(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckLibrary(THostHandle h, TPlugInstance& in);
StepOutcome StepNextFile(THostHandle h, TPlugInstance& in);
StepOutcome StepMatchFile(THostHandle h, TPlugInstance& in);

// The conference listing.
StepOutcome StepListConfs(THostHandle h, TPlugInstance& in);
StepOutcome StepNextListedConf(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckLibraryCount(THostHandle h, TPlugInstance& in);
StepOutcome StepOfferConf(THostHandle h, TPlugInstance& in);
StepOutcome StepListDone(THostHandle h, TPlugInstance& in);

// A file's details.
StepOutcome StepFetchDetails(THostHandle h, TPlugInstance& in);
StepOutcome StepDetailsDone(THostHandle h, TPlugInstance& in);

// The tagged-file download run.
void StartTaggedRun(THostHandle h, TPlugInstance& in);
StepOutcome StepNextTagged(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckTaggedFile(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckTaggedLib(THostHandle h, TPlugInstance& in);
StepOutcome StepCheckTaggedConf(THostHandle h, TPlugInstance& in);

} // namespace keyword
