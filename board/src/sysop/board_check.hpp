#pragma once
// The board's health in one report: what a sysop must see to before callers
// find it.

#include "site/board_site.hpp"

#include <string>
#include <vector>

namespace board {

struct Finding {
    std::string where; // "file 1002 TIMSET54.ARJ", "library 13", "caller bob"
    std::string fault;
};

// Files missing from their library's folder or of another size than their
// record, expressions the plug-in would not read as written, libraries whose
// drive is not mapped or whose folder is not there, callers' accounts at values their services
// cannot carry or that no download could have left, a settings file the
// board cannot read, a database other local users may read.
std::vector<Finding> check_board(BoardSite& site);

} // namespace board
