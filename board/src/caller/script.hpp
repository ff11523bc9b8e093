#pragma once
// A scripted caller: one wish per line, read whole before the call starts.
//
//   # a comment; blank lines are skipped
//   choose all | choose <conference id>...   conferences of the searches after it
//   cdrom on | cdrom off                     CD-ROM libraries in the searches after it
//   halt after <files> | halt off            halt the searches after it once they have
//                                            found that many files
//   search <text>                            a keyword search (1 to 100 characters)
//   new last-call | new <days>               a search for new files
//   show <file id> | download <file id> | forward <file id>
//   answer yes | answer no                   the answer to the board's next question
//   quit | close

#include "caller/caller_action.hpp"

#include <istream>
#include <string>
#include <vector>

namespace board {

struct ScriptStep {
    size_t line = 0;
    bool is_answer = false;
    bool answer = false; // for an answer step
    CallerAction action; // for any other step
};

// Throws BoardError naming the line of the first bad one.
std::vector<ScriptStep> read_script(std::istream& in);

} // namespace board
