#pragma once
// Appending to a file that other instances and boards append to as well.

#include <string>
#include <string_view>

namespace keyword {

// Opens the file for appending (creating it when missing), writes the bytes
// in one write and closes it again, so that what two processes append at the
// same time never mixes. Bytes that cannot all be written (a full disk) are
// dropped whole: the file is cut back to where they began.
void AppendToFile(const std::string& fileName, std::string_view bytes);

} // namespace keyword
