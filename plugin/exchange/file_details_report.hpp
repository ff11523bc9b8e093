#pragma once
#include "engine/plug_instance.hpp"

namespace keyword {

// Reports a delivered file's details in four kinds of requests built in one
// reused record: main, dates, the description in pieces, end.
void ReportFileDetails(THostHandle h, TPlugInstance& in, const void* answer);

} // namespace keyword
