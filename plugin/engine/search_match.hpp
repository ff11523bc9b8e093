#pragma once
#include "engine/plug_instance.hpp"

#include <string_view>

namespace keyword {

// Whether the file at hand, with the description delivered with it, matches
// the search: a new-files search by its upload date, a keyword search by the
// search text in its base name, title or description, each upper-cased.
bool FileMatches(const TPlugInstance& in, std::string_view description);

// Reports the file at hand (rqFileFound). The first in a conference or a
// library is preceded by its heading.
void ReportMatch(THostHandle h, TPlugInstance& in);

} // namespace keyword
