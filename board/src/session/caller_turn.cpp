// A caller's turn at the board's menu: the wish taken from the dialogue and
// handed to the plug-in as commands.

#include "session/caller_session.hpp"
#include "session/commands.hpp"

#include <keyword/keyword.h>

namespace board {

void CallerSession::take_turn() {
    CallerAction action = dialogue_.next_action();
    switch (action.kind) {
    case CallerAction::Kind::search:
        wished_search_ = action.search;
        commands_.push_back(RequestRecord::command(KW_CMD_PREPARE_SEARCH));
        break;
    case CallerAction::Kind::show:
    case CallerAction::Kind::download: {
        // The plug-in ends the details of a file it is not given without a
        // word, so the board asks only for files it has.
        auto file = site_.board().file(action.file_id);
        if (!file) {
            screen() << "The board has no file " << action.file_id << ".\n";
            caller_turn_ = true;
        } else if (action.kind == CallerAction::Kind::show) {
            details_asked_ += 1;
            commands_.push_back(show_command(file->id, details_asked_));
        } else {
            commands_.push_back(download_command(*file));
        }
        break;
    }
    case CallerAction::Kind::forward:
        commands_.push_back(RequestRecord::command(KW_CMD_FORWARD_FILE).set_id(action.file_id));
        break;
    case CallerAction::Kind::quit:
        commands_.push_back(RequestRecord::command(KW_CMD_EXIT));
        break;
    case CallerAction::Kind::close:
        commands_.push_back(RequestRecord::command(KW_CMD_CLOSE));
        break;
    }
}

} // namespace board
