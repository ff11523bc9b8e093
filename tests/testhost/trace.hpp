#pragma once
// The recorded stream of a test host as short readable lines, so that tests
// can state the exact order of requests, queries, terms and downloads.

#include "test_host.hpp"

#include <string>
#include <vector>

namespace testhost {

// One line per request ("rq6 id=100 ..."), query ("q File ID LibID==10"),
// term ("t MODEM"), download ("dl 100") and forward ("fw 7"); other service
// calls are left out.
std::vector<std::string> Trace(const std::vector<Event>& events);

// The trace of everything recorded since the mark, which a test takes with
// Mark() before the calls it looks at.
size_t Mark();
std::vector<std::string> TraceSince(size_t mark);

} // namespace testhost
