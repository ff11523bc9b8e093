// Commands on one found file: its details, a download, a forward.
#include "exchange/commands.hpp"
#include "host/services.hpp"
#include "rules/host_rules.hpp"

#include <keyword/keyword.h>

namespace keyword {

int16_t ShowFile(TPlugInstance& in, const THostRequest& command) {
    in.ShowFileId = command.Id();
    in.ShowHostValue = command.Extra();
    in.State = psFetchDetails;
    in.Waiting = 0;
    return 1;
}

int16_t DownloadFile(THostHandle h, const THostRequest& command) {
    int16_t verdict = CheckDownload(h, command.Number(), command.Price(), 0, 0);
    THostRequest request;
    if (verdict == 1) {
        host::TakeForDownload(h, command.Id());
        request.SetCode(KW_RQ_DOWNLOADING);
        request.SetText("Downloading File.");
    } else {
        // The refusal code is itself the request that tells the host why.
        request.SetCode(static_cast<uint8_t>(verdict));
    }
    host::FileRequest(h, request);
    return 1;
}

int16_t ForwardFile(THostHandle h, const THostRequest& command) {
    host::ForwardFile(h, command.Id());
    return 1;
}

} // namespace keyword
