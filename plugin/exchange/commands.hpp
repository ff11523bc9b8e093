#pragma once
// The host's commands (PLUGCOMMAND), grouped by the flow they steer. Each
// gives the entry point's result: 0, 1, or 2 exactly when rqEnd was sent.

#include "engine/plug_instance.hpp"

#include <cstdint>
#include <keyword/record_codec.hpp>

namespace keyword {

int16_t ExecuteCommand(THostHandle h, const void* command);

// Preparing and running a search.
int16_t PrepareSearch(THostHandle h, TPlugInstance& in);
int16_t BeginSelection(TPlugInstance& in, const RequestRecord& command);
int16_t AddSelection(TPlugInstance& in, const RequestRecord& command);
int16_t StartSearch(THostHandle h, TPlugInstance& in, const RequestRecord& command);
int16_t HaltSearch(THostHandle h, TPlugInstance& in);

// Looking at and fetching found files.
int16_t ShowFile(TPlugInstance& in, const RequestRecord& command);
int16_t DownloadFile(THostHandle h, const RequestRecord& command);
int16_t ForwardFile(THostHandle h, const RequestRecord& command);

// The tagged-file download run.
int16_t LoadDownloadSettings(THostHandle h, TPlugInstance& in);
int16_t NextTagged(TPlugInstance& in);
int16_t TaggedFile(THostHandle h, TPlugInstance& in, const RequestRecord& command);
int16_t TaggedDone(THostHandle h, const TPlugInstance& in);

// The instance's life.
int16_t Close(THostHandle h, TPlugInstance& in);
int16_t Exit(THostHandle h);
int16_t Restart(TPlugInstance& in);

} // namespace keyword
