#pragma once

#include "files/results_file.hpp"
#include "regular_file.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lorimax {

// What the caller reads in an error box or the status panel, naming the file (and the line)
// at fault; UTF-8.

// The two files lorimax reads, as the texts name them.
enum class FileRole { Results, Tags };

// The most of each that lorimax reads.
inline constexpr std::size_t kMaxResultsBytes = std::size_t{512} << 20;
inline constexpr std::size_t kMaxTagFileBytes = std::size_t{64} << 20;

std::string FileFaultText(FileRole role, const std::filesystem::path& file, FileFault fault,
                          int errorNumber);
// A results file whose reading stopped at a line; the items before it are shown.
std::string ReadErrorText(const std::filesystem::path& results, const offline::ReadError& error);
std::string TooManyItemsText(const std::filesystem::path& results);
std::string FolderLineTooLongText(const std::filesystem::path& results);
// The tag file could not be read past a point.
std::string TagFileReadText(const std::filesystem::path& tagFile);
// Why the tags of these results were not all read, and that saving is off for them.
std::string SavingOffText(std::string why);

// Saving: something other than a file under the tag file's name, a save the system refused
// (with the run time's text), and a save that worked.
std::string TagFileNotAFileText(const std::filesystem::path& tagFile);
std::string SaveFailedText(const std::filesystem::path& tagFile, std::string_view reason);
std::string SavedText(const std::filesystem::path& tagFile, bool besideResults);

} // namespace lorimax
