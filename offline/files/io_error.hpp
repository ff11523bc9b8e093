#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace offline {

// The text a caller sees for a failed file operation: "File not found", "File access denied",
// otherwise "I/O error <number>".
std::string IoErrorText(int errorNumber);

// The text for a stream that failed while being read or written, where no error number is known.
std::string StreamFailureText();

// Opens a file for reading as bytes; on failure returns the text of IoErrorText.
std::optional<std::string> OpenForReading(const std::filesystem::path& path, std::ifstream& file);

} // namespace offline
