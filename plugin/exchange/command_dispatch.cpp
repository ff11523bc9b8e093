/*
 * Turns a host's command record into a call of the flow function for its code and passes that
 * function's result back unchanged. The instance is looked up first, so even commands that do not
 * use it, such as a download or an exit, give 0 without one. Waiting is not consulted, so a
 * command also reaches an instance that waits for an answer.
 */
#include "engine/flows.hpp"
#include "exchange/dispatch.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {

int16_t ExecuteCommand(THostHandle h, const void* block) {
    TPlugInstance* found = FindInstance(h);
    if (!found || !block) {
        return 0;
    }
    TPlugInstance& in = *found;
    RequestRecord command = RequestRecord::copy_of(block);
    switch (command.code()) {
    case KW_CMD_CLOSE:
        return Close(h, in);
    case KW_CMD_START_SEARCH:
        return StartSearch(h, in, command);
    case KW_CMD_HALT_SEARCH:
        return HaltSearch(h, in);
    case KW_CMD_DOWNLOAD_FILE:
        return DownloadFile(h, command);
    case KW_CMD_FORWARD_FILE:
        return ForwardFile(h, command);
    case KW_CMD_PREPARE_SEARCH:
        return PrepareSearch(h, in);
    case KW_CMD_BEGIN_SELECTION:
        return BeginSelection(in, command);
    case KW_CMD_ADD_SELECTION:
        return AddSelection(in, command);
    case KW_CMD_SHOW_FILE:
        return ShowFile(in, command);
    case KW_CMD_RESTART:
        return Restart(in);
    case KW_CMD_EXIT:
        return Exit(h);
    case KW_CMD_NEXT_TAGGED:
        return NextTagged(in);
    case KW_CMD_TAGGED_FILE:
        return TaggedFile(h, in, command);
    case KW_CMD_TAGGED_DONE:
        return TaggedDone(h, in);
    case KW_CMD_LOAD_DOWNLOAD_SETTINGS:
        return LoadDownloadSettings(h, in);
    // An unknown code leaves the instance untouched and gives the same 0 as a missing one.
    default:
        return 0;
    }
}

} // namespace keyword
