#pragma once
#include "engine/plug_instance.hpp"

#include <cstdint>

namespace keyword {

// Answers a tagged file with its status (rqTaggedStatus).
void SendTaggedStatus(THostHandle h, int16_t status, int32_t fileId);

// Answers a tagged file that will not be downloaded, counts it and goes on
// with the next one.
void RefuseTaggedFile(THostHandle h, TPlugInstance& in, int16_t status, int32_t fileId);

} // namespace keyword
