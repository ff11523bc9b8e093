#pragma once
// FILES.BBS, the classic list of a library's folder: a file's name at the
// start of a line, blanks, its description; lines that start with a blank
// continue the description of the file above. Lines starting with ";" are
// remarks. A size and a date between name and description, as some boards
// wrote them, and a download counter "[12]" in front of the description are
// passed over. A line longer than a description holds, and the lines of an
// entry beyond it, are cut.
//
// A list is read in the board's code page unless it is UTF-8, as editors of
// today write it: it then starts with UTF-8's byte-order mark, or its bytes
// above 127 all make UTF-8 characters (a list in a DOS code page hardly
// ever does), and its descriptions are written in the board's code page.

#include "text/code_page.hpp"

#include <istream>
#include <string>
#include <vector>

namespace board {

struct ListedFile {
    std::string name;               // as written
    std::vector<std::string> lines; // the description's lines
    bool cut = false;               // some of them were cut
    bool unmapped = false;          // of a UTF-8 list: characters the code page lacks became "?"
};

struct FilesList {
    std::vector<ListedFile> entries;
    bool utf8 = false; // read as UTF-8
};

// The entries in the order of the list; a name listed twice keeps its first
// entry.
FilesList read_files_bbs(std::istream& in, CodePage page);

} // namespace board
