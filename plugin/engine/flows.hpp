#pragma once
// The flows of an instance. Each flow's file holds the commands that lead into
// it, the steps that PLUGPROCESS runs in its states ("Step...") and the
// handling of the answers that those states wait for ("Take..."). STATES.md
// beside this file has the table of all states; state_table.cpp binds them.
// A command gives the entry point's result: 0, 1, or 2 exactly when rqEnd was
// sent.

#include "engine/step.hpp"

#include <cstdint>
#include <keyword/record_codec.hpp>

namespace keyword {

// The instance's start and end (session.cpp).
StepOutcome StepStart(THostHandle h, TPlugInstance& in);
int16_t Restart(TPlugInstance& in);
int16_t Close(THostHandle h, TPlugInstance& in);
int16_t Exit(THostHandle h);

// The conference listing (conference_listing.cpp).
int16_t PrepareSearch(THostHandle h, TPlugInstance& in);
StepOutcome TakeListingBoardFlag(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepListConfs(THostHandle h, TPlugInstance& in);
StepOutcome TakeListedConfs(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepNextListedConf(THostHandle h, TPlugInstance& in);
StepOutcome TakeLibraryCount(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckLibraryCount(THostHandle h, TPlugInstance& in);
StepOutcome TakeListedConf(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepOfferConf(THostHandle h, TPlugInstance& in);
StepOutcome StepListDone(THostHandle h, TPlugInstance& in);

// Choosing, starting and halting a search (search_commands.cpp).
int16_t BeginSelection(TPlugInstance& in, const RequestRecord& command);
int16_t AddSelection(TPlugInstance& in, const RequestRecord& command);
int16_t StartSearch(THostHandle h, TPlugInstance& in, const RequestRecord& command);
int16_t HaltSearch(THostHandle h, TPlugInstance& in);

// The search walk (search_walk.cpp).
StepOutcome TakeSearchConfs(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepNoConferences(THostHandle h, TPlugInstance& in);
StepOutcome StepSearchDone(THostHandle h, TPlugInstance& in);
StepOutcome StepNextSearchConf(THostHandle h, TPlugInstance& in);
StepOutcome TakeSearchConf(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckSearchConf(THostHandle h, TPlugInstance& in);
StepOutcome TakeLibraryList(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepNextLibrary(THostHandle h, TPlugInstance& in);
StepOutcome TakeLibrary(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckLibrary(THostHandle h, TPlugInstance& in);
StepOutcome TakeFileList(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepNextFile(THostHandle h, TPlugInstance& in);
StepOutcome TakeFile(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepMatchFile(THostHandle h, TPlugInstance& in);

// A file's details (file_details.cpp).
int16_t ShowFile(TPlugInstance& in, const RequestRecord& command);
StepOutcome StepFetchDetails(THostHandle h, TPlugInstance& in);
StepOutcome TakeDetails(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepDetailsDone(THostHandle h, TPlugInstance& in);

// Fetching or forwarding one found file, done within the command
// (file_commands.cpp).
int16_t DownloadFile(THostHandle h, const RequestRecord& command);
int16_t ForwardFile(THostHandle h, const RequestRecord& command);

// The tagged-file download run (tagged_run.cpp): the commands that steer it,
// its steps and its answers.
void StartTaggedRun(THostHandle h, TPlugInstance& in);
int16_t LoadDownloadSettings(THostHandle h, TPlugInstance& in);
StepOutcome TakeTaggedBoardFlag(THostHandle h, TPlugInstance& in, const void* answer);
int16_t NextTagged(TPlugInstance& in);
int16_t TaggedFile(THostHandle h, TPlugInstance& in, const RequestRecord& command);
int16_t TaggedDone(THostHandle h, const TPlugInstance& in);
StepOutcome StepNextTagged(THostHandle h, TPlugInstance& in);
StepOutcome TakeTaggedFile(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckTaggedFile(THostHandle h, TPlugInstance& in);
StepOutcome TakeTaggedLibrary(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckTaggedLib(THostHandle h, TPlugInstance& in);
StepOutcome TakeTaggedConference(THostHandle h, TPlugInstance& in, const void* answer);
StepOutcome StepCheckTaggedConf(THostHandle h, TPlugInstance& in);

} // namespace keyword
