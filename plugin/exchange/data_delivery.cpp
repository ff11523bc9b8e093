#include "exchange/data_delivery.hpp"

#include "base/services.hpp"
#include "engine/host_records.hpp"
#include "engine/plug_instance.hpp"
#include "engine/requests.hpp"
#include "engine/tagged_status.hpp"
#include "exchange/file_details_report.hpp"
#include "text/short_string.hpp"

#include <keyword/keyword.h>

namespace keyword {
namespace {

std::string SettingsText(const void* answer) {
    return answer ? ShortString(static_cast<const char*>(answer)) : std::string();
}

// Stores the answer and sets the next state. True when that releases the
// instance; false where it stays waiting, and in the states that expect no
// answer, where a late one is dropped.
bool Deliver(THostHandle h, TPlugInstance& in, const void* answer) {
    switch (in.State) {
    case psAwaitSearchConfs:
        if (!answer) {
            in.State = psNoConferences;
            return true;
        }
        in.Confs.Take(answer);
        in.State = psNextSearchConf;
        return true;
    case psAwaitSearchConf:
        // A conference the board no longer has is passed over.
        if (!answer) {
            ++in.Confs.index;
            in.State = psNextSearchConf;
            return true;
        }
        in.Conf.CopyFrom(answer);
        in.State = psCheckSearchConf;
        return true;
    case psAwaitLibraryList:
        if (!answer) {
            in.Libs.Release();
            ++in.Confs.index;
            in.State = psNextSearchConf;
            return true;
        }
        in.Libs.Take(answer);
        in.State = psNextLibrary;
        return true;
    case psAwaitLibrary:
        if (!answer) {
            ++in.Libs.index;
            in.State = psNextLibrary;
            return true;
        }
        in.Lib.CopyFrom(answer);
        in.State = psCheckLibrary;
        return true;
    case psAwaitFileList:
        if (!answer) {
            in.Files.Release();
            ++in.Libs.index;
            in.State = psNextLibrary;
            return true;
        }
        in.Files.Take(answer);
        in.State = psNextFile;
        return true;
    case psAwaitFile:
        if (!answer) {
            ++in.Files.index;
            in.State = psNextFile;
            return true;
        }
        in.FileRec.CopyFrom(answer);
        // One copy of each description, in storage the walk reuses file by file.
        if (!in.FileDesc) {
            in.FileDesc.emplace();
        }
        in.FileDesc->assign(DeliveredDescription(answer));
        UpperAsciiInPlace(*in.FileDesc);
        in.State = psMatchFile;
        return true;
    case psListConfs:
        if (!answer) {
            in.State = psIdle;
            return true;
        }
        in.Confs.Take(answer);
        in.State = psNextListedConf;
        return true;
    case psAwaitLibraryCount:
        // Only the number of libraries counts here; no list is kept.
        in.Libs.Release();
        in.Libs.count = answer ? TIdWalk::CountOf(answer) : 0;
        in.State = psCheckLibraryCount;
        return true;
    case psAwaitListedConf:
        if (!answer) {
            ++in.Confs.index;
            in.State = psNextListedConf;
            return true;
        }
        in.Conf.CopyFrom(answer);
        in.State = psOfferConf;
        return true;
    case psFetchDetails:
        // A file the board no longer has ends the details without reports.
        if (answer) {
            ReportFileDetails(h, in, answer);
        }
        in.State = psDetailsDone;
        return true;
    case psAwaitBoardFlag:
        in.BoardDLFlag = SettingsText(answer);
        in.State = psListConfs;
        return true;
    case psNextTagged:
        if (answer) {
            in.FileRec.CopyFrom(answer);
        } else {
            in.FileRec.SetID(-1);
        }
        in.State = psCheckTaggedFile;
        return true;
    // A tagged file whose library, or whose library's conference, is gone is
    // as good as not there.
    case psCheckTaggedFile:
        if (!answer) {
            RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.FileRec.ID());
            return true;
        }
        in.Lib.CopyFrom(answer);
        in.State = psCheckTaggedLib;
        return true;
    case psCheckTaggedLib:
        if (!answer) {
            RefuseTaggedFile(h, in, KW_TAG_NO_SUCH_FILE, in.FileRec.ID());
            return true;
        }
        in.Conf.CopyFrom(answer);
        in.State = psCheckTaggedConf;
        return true;
    case psAwaitTaggedFlag:
        in.BoardDLFlag = SettingsText(answer);
        SendCodeOnly(h, KW_RQ_SETTINGS_LOADED);
        in.State = psIdle;
        in.Waiting = 1;
        return false;
    default:
        return false;
    }
}

} // namespace

int16_t DeliverData(THostHandle h, const void* answer) {
    host::BeginData(h);
    // The bracket closes on every way out, an exhausted heap included.
    try {
        if (TPlugInstance* in = FindInstance(h)) {
            if (Deliver(h, *in, answer)) {
                in->Waiting = 0;
            }
        }
    } catch (...) {
        host::EndData(h);
        throw;
    }
    host::EndData(h);
    return 0;
}

} // namespace keyword
