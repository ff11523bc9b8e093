#pragma once

#include <QString>
#include <string_view>

namespace lorimax {

// The board's 8-bit texts as the caller's PC showed them: Windows-1252, whose bytes 0x80 to
// 0x9F carry quotes, dashes and letters such as the euro sign; the rest is as in Latin-1.
QString FromCodePage(std::string_view text);

} // namespace lorimax
