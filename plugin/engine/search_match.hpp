#pragma once
#include "engine/plug_instance.hpp"

namespace keyword {

// Reports the file at hand (rqFileFound) when it matches the search: a
// new-files search by its upload date, a keyword search by the search text
// in its name, title or description. The first match in a conference or a
// library is preceded by its heading.
void ReportIfMatching(THostHandle h, TPlugInstance& in);

} // namespace keyword
