#pragma once
// FILES.BBS, the classic list of a library's folder: a file's name at the
// start of a line, blanks, its description; lines that start with a blank
// continue the description of the file above. Lines starting with ";" are
// remarks. A size and a date between name and description, as some boards
// wrote them, and a download counter "[12]" in front of the description are
// passed over. A line longer than a description holds, and the lines of an
// entry beyond it, are cut.

#include <istream>
#include <string>
#include <vector>

namespace board {

struct ListedFile {
    std::string name;               // as written
    std::vector<std::string> lines; // the description's lines
    bool cut = false;               // some of them were cut
};

// The entries in the order of the list; a name listed twice keeps its first
// entry.
std::vector<ListedFile> read_files_bbs(std::istream& in);

} // namespace board
