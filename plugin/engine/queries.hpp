#pragma once
// The table queries of the instance; the answer comes through PLUGDATA in the
// state set when the query was made. Each query is booked in the instance's
// ledger.

#include "base/host_handle.hpp"

#include <cstdint>
#include <string>

namespace keyword {

struct TPlugInstance;

void QueryAllConferences(THostHandle h, TPlugInstance& in);
void QueryConference(THostHandle h, TPlugInstance& in, int32_t id);
void QueryLibrariesOf(THostHandle h, TPlugInstance& in, int32_t confId);
void QueryLibrary(THostHandle h, TPlugInstance& in, int32_t id);
void QueryFilesOf(THostHandle h, TPlugInstance& in, int32_t libId);
void QueryFile(THostHandle h, TPlugInstance& in, int32_t id);
void QueryBoardDLFlag(THostHandle h, TPlugInstance& in);

// The board's download flag from the answer to QueryBoardDLFlag: a short
// string, empty when the board has none.
std::string BoardDLFlagFrom(const void* answer);

} // namespace keyword
