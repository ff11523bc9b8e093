/*
 * Turns fault codes, paths and error numbers into the sentences that the caller reads. The public
 * functions build and return strings, and showing them is left to whoever calls them. File names
 * pass through PathText to become UTF-8, and small helpers quote them and put the file's role in
 * front.
 */
#include "caller_messages.hpp"

#include "code_page.hpp"
#include "files/io_error.hpp"
#include "path_text.hpp"

namespace lorimax {

namespace {

std::string Quoted(const std::filesystem::path& file) {
    return "\"" + PathText(file) + "\"";
}

// Starts in lower case so that it fits inside a sentence; Capitalised turns it into an opening.
std::string Named(FileRole role, const std::filesystem::path& file) {
    return (role == FileRole::Results ? "the results file " : "the tag file ") + Quoted(file);
}

std::string Capitalised(std::string text) {
    if (!text.empty() && text.front() >= 'a' && text.front() <= 'z') {
        text.front() = static_cast<char>(text.front() - 'a' + 'A');
    }
    return text;
}

// The shift drops any remainder: 512 << 20 bytes reads as 512 MiB, but a limit under 1 MiB would
// read as 0 MiB.
std::string MiB(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

std::string FileFaultText(FileRole role, const std::filesystem::path& file, FileFault fault,
                          int errorNumber) {
    const std::string named = Named(role, file);
    const std::string kind = role == FileRole::Results ? "a results file" : "a tag file";
    switch (fault) {
    case FileFault::Missing:
        return Capitalised(named) + " was not found.";
    case FileFault::AccessDenied:
        return Capitalised(named) + " cannot be opened: access denied.";
    case FileFault::Folder:
        return Quoted(file) + " is a folder, not " + kind + ".";
    case FileFault::NotRegular:
        return Quoted(file) + " is a device or a pipe, not " + kind + ".";
    // The size named here is the header's constant, not the limit the file was measured against,
    // so a caller must read with the same constant.
    case FileFault::TooLarge:
        return Capitalised(named) + " is larger than " +
               MiB(role == FileRole::Results ? kMaxResultsBytes : kMaxTagFileBytes) +
               ", more than lorimax opens.";
    case FileFault::OutOfMemory:
        return "There is not enough memory to open " + named + ".";
    // Leaves the switch for the general text below, the one place where errorNumber is used.
    case FileFault::ReadFailed:
        break;
    }
    return Capitalised(named) + " could not be read (" + offline::IoErrorText(errorNumber) + ").";
}

std::string ReadErrorText(const std::filesystem::path& results, const offline::ReadError& error) {
    const std::string line = std::to_string(error.line);
    const std::string kept = "; the files before that line are shown.";
    switch (error.fault) {
    case offline::ReadFault::BadFileId:
        // The line's raw bytes are read as Windows-1252, the default page, whatever page the
        // caller chose for the board's texts.
        return "Line " + line + " of " + Named(FileRole::Results, results) +
               " should hold a file's number but holds \"" +
               FromCodePage(error.text).toStdString() + "\"" + kept;
    case offline::ReadFault::CutShort:
        return "The results file " + Quoted(results) + " ends in the middle of line " + line +
               ", as if it was cut short on its way" + kept;
    case offline::ReadFault::Stream:
        break;
    }
    return "The results file " + Quoted(results) + " could not be read past line " + line + " (" +
           error.message + ")" + kept;
}

std::string TooManyItemsText(const std::filesystem::path& results) {
    return "The results file " + Quoted(results) +
           " holds more items than lorimax can show; the first ones are shown.";
}

std::string FolderLineTooLongText(const std::filesystem::path& results) {
    // The number 4 is fixed text and must match the line that the folder is read from.
    return "Line 4 of " + Named(FileRole::Results, results) +
           " names a tag folder too long for the tag file's name; the results were not opened.";
}

std::string TagFileReadText(const std::filesystem::path& tagFile) {
    return "The tag file " + Quoted(tagFile) + " could not be read to its end (" +
           offline::StreamFailureText() + ").";
}

// Expects a whole sentence with its full stop, such as TagFileReadText gives, because the added
// one starts with a space.
std::string SavingOffText(std::string why) {
    return why + " Saving is off so that no tags are lost.";
}

std::string TagFileNotAFileText(const std::filesystem::path& tagFile) {
    return Quoted(tagFile) +
           " is not a tag file that lorimax may replace; the tags were not saved.";
}

std::string SaveFailedText(const std::filesystem::path& tagFile, std::string_view reason) {
    return "The tags could not be saved to " + Quoted(tagFile) + " (" + std::string(reason) + ").";
}

// The path stands last, without quotes or a full stop, unlike in the error texts.
std::string SavedText(const std::filesystem::path& tagFile, bool besideResults) {
    return (besideResults ? "Tags saved beside the results: " : "Tags saved: ") + PathText(tagFile);
}

} // namespace lorimax
