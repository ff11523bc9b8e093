#pragma once
#include "engine/plug_instance.hpp"

#include <string_view>

namespace keyword {

// Logs a keyword search that completed or was halted: the caller's name, the
// event (" completed search for ", " halted search for "), the search text,
// the link (", found ", " after ") and the number of files found.
void LogKeywordSearch(THostHandle h, const TPlugInstance& in, std::string_view event,
                      std::string_view link);

} // namespace keyword
