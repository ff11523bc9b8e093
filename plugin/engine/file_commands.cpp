// Fetching or forwarding one found file: done within the command, with no
// state of its own.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"

#include <keyword/keyword.h>

namespace keyword {

int16_t DownloadFile(THostHandle h, const RequestRecord& command) {
    int16_t verdict = CheckDownload(h, command.number(), command.price(), 0, 0);
    RequestRecord request;
    if (verdict == 1) {
        host::TakeForDownload(h, command.id());
        request.set_code(KW_RQ_DOWNLOADING).set_text("Downloading File.");
    } else {
        // The refusal code is itself the request that tells the host why.
        request.set_code(static_cast<uint8_t>(verdict));
    }
    host::FileRequest(h, request);
    return 1;
}

int16_t ForwardFile(THostHandle h, const RequestRecord& command) {
    host::ForwardFile(h, command.id());
    return 1;
}

} // namespace keyword
