#include "engine/tagged_status.hpp"

#include "host/host_request.hpp"
#include "host/services.hpp"

#include <keyword/keyword.h>

namespace keyword {

void SendTaggedStatus(THostHandle h, int16_t status, int32_t fileId) {
    THostRequest request;
    request.SetCode(KW_RQ_TAGGED_STATUS);
    request.SetValue(status);
    request.SetId(fileId);
    host::FileRequest(h, request);
}

void RefuseTaggedFile(THostHandle h, TPlugInstance& in, int16_t status, int32_t fileId) {
    SendTaggedStatus(h, status, fileId);
    ++in.NotDownloaded;
    in.State = psNextTagged;
}

} // namespace keyword
