/*
 * Files a tagged file's status with the host; a refusal also moves the instance on to the next
 * tagged file.
 */
#include "engine/tagged_status.hpp"

#include "base/services.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {

void SendTaggedStatus(THostHandle h, int16_t status, int32_t fileId) {
    RequestRecord request;
    request.set_code(KW_RQ_TAGGED_STATUS);
    request.set_value(status);
    request.set_id(fileId);
    host::FileRequest(h, request);
}

void RefuseTaggedFile(THostHandle h, TPlugInstance& in, int16_t status, int32_t fileId) {
    SendTaggedStatus(h, status, fileId);
    // TaggedDone reads this count to choose between ending the run and reporting the failures.
    ++in.NotDownloaded;
    in.State = psNextTagged;
}

} // namespace keyword
