#pragma once
// The table queries of the instance; the answer comes through PLUGDATA in the
// state set when the query was made.

#include "base/host_handle.hpp"

#include <cstdint>
#include <string>

namespace keyword {

void QueryAllConferences(THostHandle h);
void QueryConference(THostHandle h, int32_t id);
void QueryLibrariesOf(THostHandle h, int32_t confId);
void QueryLibrary(THostHandle h, int32_t id);
void QueryFilesOf(THostHandle h, int32_t libId);
void QueryFile(THostHandle h, int32_t id);
void QueryBoardDLFlag(THostHandle h);

// The board's download flag from the answer to QueryBoardDLFlag: a short
// string, empty when the board has none.
std::string BoardDLFlagFrom(const void* answer);

} // namespace keyword
