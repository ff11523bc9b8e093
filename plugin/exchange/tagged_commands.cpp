// Commands of the tagged-file download run.
#include "base/services.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/tagged_status.hpp"
#include "exchange/commands.hpp"

#include <keyword/keyword.h>
#include <string>

namespace keyword {

// Asks for the board's download flag; the state set here makes Deliver store the answer in
// BoardDLFlag and report the settings as loaded.
int16_t LoadDownloadSettings(THostHandle h, TPlugInstance& in) {
    QueryBoardDLFlag(h);
    in.State = psAwaitTaggedFlag;
    in.Waiting = 0;
    return 1;
}

int16_t NextTagged(TPlugInstance& in) {
    in.State = psNextTagged;
    in.Waiting = 0;
    return 1;
}

int16_t TaggedFile(THostHandle h, TPlugInstance& in, const RequestRecord& command) {
    int32_t id = command.id();
    // An id of -1 stands for no file, so there is nothing to query or to answer.
    if (id == -1) {
        return NextTagged(in);
    }
    // Downloaded at an earlier call: never fetched again.
    if (command.value() == KW_TAG_DOWNLOADED) {
        SendTaggedStatus(h, KW_TAG_DOWNLOADED, id);
        return NextTagged(in);
    }
    in.TaggedFileId = id;
    // In this state Deliver takes the answer to the query below as the tagged file's record and
    // goes on to check it.
    in.State = psNextTagged;
    QueryFile(h, id);
    return 0;
}

int16_t TaggedDone(THostHandle h, const TPlugInstance& in) {
    if (in.NotDownloaded == 0) {
        SendCodeOnly(h, KW_RQ_END);
        return 2;
    }
    // A count of 1 gives "1 file was not downloaded.", 3 gives "3 files were not downloaded." The
    // result is then 0, as no end request is sent.
    std::string text = std::to_string(in.NotDownloaded);
    text += in.NotDownloaded == 1 ? " file was " : " files were ";
    text += "not downloaded.\nPlease run the Offline Vantrel to find out why.";
    RequestRecord request;
    request.set_code(KW_RQ_NOT_DOWNLOADED);
    request.set_text(text);
    host::FileRequest(h, request);
    return 0;
}

} // namespace keyword
