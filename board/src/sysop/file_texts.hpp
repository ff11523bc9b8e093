#pragma once
// A file's title and description from the lines a sysop or an author wrote
// for it: in a FILES.BBS list, or in the FILE_ID.DIZ inside an archive.

#include <string>
#include <vector>

namespace board {

struct FileTexts {
    std::string title;
    std::string description;
    bool cut = false; // the description was longer than a record keeps
};

// The first line with letters or digits (lines of box art above it are
// left out), up to the title's 60 characters (cut at a blank where one is
// near), is the title; what is left of it and the lines after it, joined by
// blanks, are the description, cut at file_description_width. Tabs become
// blanks; other control characters are left out.
FileTexts texts_of(const std::vector<std::string>& lines);

} // namespace board
