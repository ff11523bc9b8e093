// The tagged-file download run: the files a caller tagged off line, checked
// one at a time against access and account, each answered with a status.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/saturating.hpp"
#include "engine/tagged_status.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {
namespace {

int16_t StatusForRefusal(int16_t refusal) {
    switch (refusal) {
    case KW_RQ_FILES_RATIO:
        return KW_TAG_FILES_RATIO;
    case KW_RQ_BYTES_RATIO:
        return KW_TAG_BYTES_RATIO;
    case KW_RQ_NO_BYTES_LEFT:
        return KW_TAG_NO_BYTES;
    default:
        return KW_TAG_NO_CREDIT;
    }
}

void TakeApprovedFile(THostHandle h, TPlugInstance& in) {
    const TFileRecord& file = in.FileRec;
    in.CachedDownloads = SaturatingAdd(in.CachedDownloads, 1);
    if (file.Free() == 0) {
        in.CachedDlBytes = SaturatingAdd(in.CachedDlBytes, file.Size());
        if (in.CachedByteAllowance != KW_NO_LIMIT) {
            in.CachedByteAllowance = SaturatingAdd(in.CachedByteAllowance, -int64_t{file.Size()});
        }
    }
    // Free files cost their price too.
    if (in.CachedCredit != KW_NO_LIMIT) {
        in.CachedCredit = SaturatingAdd(in.CachedCredit, -int64_t{file.Price()});
    }
    SendTaggedStatus(h, KW_TAG_DOWNLOADED, file.ID());
    host::TakeForDownload(h, file.ID());
}

} // namespace

void StartTaggedRun(THostHandle h, TPlugInstance& in) {
    in.NotDownloaded = 0;
    in.CachedDownloads = host::FilesDownloaded(h);
    in.CachedDlBytes = host::BytesDownloaded(h);
    in.CachedByteAllowance = host::ByteAllowanceFirst(h);
    if (in.CachedByteAllowance == KW_NO_LIMIT) {
        in.CachedByteAllowance = host::ByteAllowanceSecond(h);
    }
    if (in.CachedByteAllowance == KW_NO_LIMIT) {
        in.CachedByteAllowance = host::ByteAllowanceThird(h);
    }
    in.CachedCredit = host::Credit(h);
    RequestRecord request;
    request.set_code(KW_RQ_START_TAGGED);
    request.set_text1(host::HostText(h));
    request.set_text(in.SystemName);
    host::FileRequest(h, request);
}

StepOutcome StepNextTagged(THostHandle h, TPlugInstance&) {
    SendCodeOnly(h, KW_RQ_NEXT_TAGGED);
    return Wait(0);
}

StepOutcome StepCheckTaggedFile(THostHandle h, TPlugInstance& in) {
    if (in.FileRec.ID() == -1) {
        RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.TaggedFileId);
        return Continue(1);
    }
    QueryLibrary(h, in.FileRec.LibID());
    return Wait(0);
}

StepOutcome StepCheckTaggedLib(THostHandle h, TPlugInstance& in) {
    // No CD-ROM rule here: a tagged file on a CD-ROM drive may be fetched.
    if (!AccessOpen(h, in.Lib.DLFlag(), in.BoardDLFlag)) {
        RefuseTaggedFile(h, in, KW_TAG_NO_SECURITY, in.FileRec.ID());
        return Continue(1);
    }
    QueryConference(h, in.Lib.ConfID());
    return Wait(0);
}

StepOutcome StepCheckTaggedConf(THostHandle h, TPlugInstance& in) {
    if (!AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        RefuseTaggedFile(h, in, KW_TAG_NO_SECURITY, in.FileRec.ID());
        return Continue(1);
    }
    const TFileRecord& file = in.FileRec;
    int16_t verdict = CheckDownload(h, file.Size(), file.Price(), file.Free(), 1);
    if (verdict == 1) {
        TakeApprovedFile(h, in);
        in.State = psNextTagged;
    } else {
        RefuseTaggedFile(h, in, StatusForRefusal(verdict), file.ID());
    }
    return Continue(1);
}

} // namespace keyword
