#pragma once
// The rule engines bound to the host: terms are asked of the host, account
// values read from the host or from the instance's running totals.

#include "base/host_handle.hpp"

#include <cstdint>
#include <string_view>

namespace keyword {

// True when the caller meets a term (asked of the host as typed).
bool TestTerm(THostHandle h, std::string_view term);

// The access test: a conference's or library's own expression, else the
// board's default.
bool AccessOpen(THostHandle h, std::string_view ownExpression, std::string_view boardDefault);

// 1 when the download may go ahead, else the refusal code 26, 27, 28 or 31.
// With useCached the caller's downloads, bytes, allowance and credit come from
// the instance's running totals instead of the host.
int16_t CheckDownload(THostHandle h, int32_t size, int32_t price, uint8_t free, uint8_t useCached);

} // namespace keyword
