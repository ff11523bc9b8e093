// The tagged-file download run: the files a caller tagged off line, handed
// over by the host one at a time, each checked against the board, access and
// account and answered with a status. The run keeps the caller's downloads,
// bytes, allowance and credit as running totals, so that each approved file
// counts against the next.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/saturating.hpp"

#include <keyword/keyword.h>
#include <string>

namespace keyword {
namespace {

// Answers a tagged file with its status (rqTaggedStatus).
void SendTaggedStatus(THostHandle h, int16_t status, int32_t fileId) {
    host::FileRequest(
        h, RequestRecord().set_code(KW_RQ_TAGGED_STATUS).set_value(status).set_id(fileId));
}

// Answers a tagged file that will not be downloaded, counts it and goes on
// with the next one.
StepOutcome RefuseTaggedFile(THostHandle h, TPlugInstance& in, int16_t status, int32_t fileId) {
    SendTaggedStatus(h, status, fileId);
    ++in.NotDownloaded;
    return GoOn(in, psNextTagged);
}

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

// Counts an approved file in the running totals, has the host take it and
// goes on with the next one.
StepOutcome FetchApprovedFile(THostHandle h, TPlugInstance& in) {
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
    return GoOn(in, psNextTagged);
}

} // namespace

// Started by a start with "-T": the running totals begin at the account's.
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
    host::FileRequest(h, RequestRecord()
                             .set_code(KW_RQ_START_TAGGED)
                             .set_text1(host::HostText(h))
                             .set_text(in.SystemName));
}

int16_t LoadDownloadSettings(THostHandle h, TPlugInstance& in) {
    int16_t result = RunFrom(in, psAwaitTaggedFlag);
    QueryBoardDLFlag(h, in);
    return result;
}

// With the board's flag at hand the instance waits for the first file.
StepOutcome TakeTaggedBoardFlag(THostHandle h, TPlugInstance& in, const void* answer) {
    in.BoardDLFlag = BoardDLFlagFrom(answer);
    SendCodeOnly(h, KW_RQ_SETTINGS_LOADED);
    in.State = psIdle;
    return Wait(0);
}

int16_t NextTagged(TPlugInstance& in) {
    return RunFrom(in, psNextTagged);
}

// A tagged file: -1 when the host has none for this pair, else its ID and
// what the tag file says of it.
int16_t TaggedFile(THostHandle h, TPlugInstance& in, const RequestRecord& command) {
    int32_t id = command.id();
    if (id == -1) {
        return NextTagged(in);
    }
    // Downloaded at an earlier call: never fetched again.
    if (command.value() == KW_TAG_DOWNLOADED) {
        SendTaggedStatus(h, KW_TAG_DOWNLOADED, id);
        return NextTagged(in);
    }
    in.TaggedFileId = id;
    MoveTo(in, psNextTagged);
    QueryFile(h, in, id);
    return 0;
}

int16_t TaggedDone(THostHandle h, const TPlugInstance& in) {
    if (in.NotDownloaded == 0) {
        SendCodeOnly(h, KW_RQ_END);
        return 2;
    }
    std::string text = std::to_string(in.NotDownloaded);
    text += in.NotDownloaded == 1 ? " file was " : " files were ";
    text += "not downloaded.\nPlease run the Offline Vantrel to find out why.";
    host::FileRequest(h, RequestRecord().set_code(KW_RQ_NOT_DOWNLOADED).set_text(text));
    return 0;
}

StepOutcome StepNextTagged(THostHandle h, TPlugInstance&) {
    SendCodeOnly(h, KW_RQ_NEXT_TAGGED);
    return Wait(0);
}

// The file that cmdTaggedFile asked for; one the board does not have is
// marked with the ID -1.
StepOutcome TakeTaggedFile(THostHandle, TPlugInstance& in, const void* answer) {
    if (answer) {
        in.FileRec.CopyFrom(answer);
    } else {
        in.FileRec.SetID(-1);
    }
    return GoOn(in, psCheckTaggedFile);
}

StepOutcome StepCheckTaggedFile(THostHandle h, TPlugInstance& in) {
    if (in.FileRec.ID() == -1) {
        return RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.TaggedFileId);
    }
    QueryLibrary(h, in, in.FileRec.LibID());
    return Wait(0);
}

// A tagged file whose library, or whose library's conference, is gone is as
// good as not there.
StepOutcome TakeTaggedLibrary(THostHandle h, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.FileRec.ID());
    }
    in.Lib.CopyFrom(answer);
    return GoOn(in, psCheckTaggedLib);
}

StepOutcome StepCheckTaggedLib(THostHandle h, TPlugInstance& in) {
    // No CD-ROM rule here: a tagged file on a CD-ROM drive may be fetched.
    if (!AccessOpen(h, in.Lib.DLFlag(), in.BoardDLFlag)) {
        return RefuseTaggedFile(h, in, KW_TAG_NO_SECURITY, in.FileRec.ID());
    }
    QueryConference(h, in, in.Lib.ConfID());
    return Wait(0);
}

StepOutcome TakeTaggedConference(THostHandle h, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.FileRec.ID());
    }
    in.Conf.CopyFrom(answer);
    return GoOn(in, psCheckTaggedConf);
}

StepOutcome StepCheckTaggedConf(THostHandle h, TPlugInstance& in) {
    if (!AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        return RefuseTaggedFile(h, in, KW_TAG_NO_SECURITY, in.FileRec.ID());
    }
    const TFileRecord& file = in.FileRec;
    int16_t verdict = CheckDownload(h, file.Size(), file.Price(), file.Free(), 1);
    if (verdict != 1) {
        return RefuseTaggedFile(h, in, StatusForRefusal(verdict), file.ID());
    }
    return FetchApprovedFile(h, in);
}

} // namespace keyword
