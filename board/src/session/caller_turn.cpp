// A caller's turn at the board's menu: the wish taken from the dialogue and
// handed to the plug-in as commands.

#include "session/caller_session.hpp"
#include "session/commands.hpp"

#include <keyword/keyword.h>

namespace board {

bool CallerSession::take_turn() {
    std::optional<CallerAction> wish = dialogue_.next_action();
    if (!wish) {
        return false;
    }
    const CallerAction& action = *wish;
    switch (action.kind) {
    case CallerAction::Kind::search:
        list_conferences_for(action.search);
        break;
    case CallerAction::Kind::show:
    case CallerAction::Kind::download: {
        // Only a file the caller was offered: one of a library closed to the
        // caller is never found. The plug-in ends the details of a file it is
        // not given without a word, so the board asks only for files it has.
        auto file = offered(action.file_id) ? site_.board().file(action.file_id) : std::nullopt;
        if (!file) {
            dialogue_.not_offered(action.file_id);
            enter(Phase::choosing);
        } else if (action.kind == CallerAction::Kind::download && handed_.contains(file->id)) {
            dialogue_.sent_already(file->id);
            enter(Phase::choosing);
        } else if (action.kind == CallerAction::Kind::show) {
            details_asked_ += 1;
            send(show_command(file->id, details_asked_));
            enter(Phase::showing);
        } else {
            send(download_command(*file));
            enter(Phase::downloading);
        }
        break;
    }
    case CallerAction::Kind::forward:
        // The sysop is told only of files the caller was offered.
        if (!offered(action.file_id) || !site_.board().file(action.file_id)) {
            dialogue_.not_offered(action.file_id);
            enter(Phase::choosing);
            break;
        }
        send(RequestRecord::command(KW_CMD_FORWARD_FILE).set_id(action.file_id));
        enter(Phase::forwarding);
        break;
    case CallerAction::Kind::take_results:
        if (courier_) {
            send_results();
        }
        return false;
    case CallerAction::Kind::send_tag_file:
        if (courier_) {
            courier_->receive_tag_file(line_.caller);
        }
        return false;
    case CallerAction::Kind::quit:
        leave(KW_CMD_EXIT);
        break;
    case CallerAction::Kind::close:
        leave(KW_CMD_CLOSE);
        break;
    }
    return true;
}

// The conferences are offered first; the caller's choice among them follows.
void CallerSession::list_conferences_for(const SearchChoice& wished) {
    wished_search_ = wished;
    send(RequestRecord::command(KW_CMD_PREPARE_SEARCH));
    enter(Phase::listing);
}

void CallerSession::leave(uint8_t command_code) {
    send(RequestRecord::command(command_code));
    enter(Phase::leaving);
}

} // namespace board
