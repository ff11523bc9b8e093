// The search walk: the selected conferences, their libraries and their files,
// one query per record, and a report for every file that matches. Each level
// asks for a list, then for one record after the other; a record the board no
// longer has, or one the caller may not see, is passed over.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/search_log.hpp"
#include "engine/search_match.hpp"
#include "text/short_string.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace keyword {
namespace {

// Passes over the conference at hand and goes on with the next one.
StepOutcome NextConference(TPlugInstance& in) {
    ++in.Confs.index;
    return GoOn(in, psNextSearchConf);
}

// Passes over the library at hand and goes on with the next one.
StepOutcome NextLibrary(TPlugInstance& in) {
    ++in.Libs.index;
    return GoOn(in, psNextLibrary);
}

// Passes over the file at hand and goes on with the next one.
StepOutcome NextFile(TPlugInstance& in) {
    ++in.Files.index;
    return GoOn(in, psNextFile);
}

bool Selected(const TPlugInstance& in, int32_t confId) {
    return in.AllConfs == 1 ||
           std::find(in.SelIds.begin(), in.SelIds.end(), confId) != in.SelIds.end();
}

// A library lies on a CD-ROM drive when the first character of its path,
// upper-cased by the board's old rule (codes above 96 lose 32), is one of the
// board's CD-ROM drive letters.
bool OnCdRom(const TPlugInstance& in) {
    std::string_view path = in.Lib.Path();
    if (path.empty()) {
        return false;
    }
    auto drive = static_cast<unsigned char>(path.front());
    if (drive > 96) {
        drive = static_cast<unsigned char>(drive - 32);
    }
    return in.CdDrives.find(static_cast<char>(drive)) != std::string::npos;
}

} // namespace

// The conferences' IDs, asked for by cmdStartSearch.
StepOutcome TakeSearchConfs(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return GoOn(in, psNoConferences);
    }
    in.Confs.Take(answer);
    return GoOn(in, psNextSearchConf);
}

StepOutcome StepNoConferences(THostHandle h, TPlugInstance&) {
    SendCodeOnly(h, KW_RQ_SEARCH_STOPPED);
    return Wait(0);
}

StepOutcome StepSearchDone(THostHandle h, TPlugInstance& in) {
    // A new-files search logged its line when it started.
    if (in.SearchType != KW_SEARCH_NEW_FILES) {
        LogKeywordSearch(h, in, " completed search for ", ", found ");
    }
    SendCodeOnly(h, KW_RQ_SEARCH_DONE);
    return Wait(0);
}

// Conferences: each selected one is asked for, and searched when open.

StepOutcome StepNextSearchConf(THostHandle h, TPlugInstance& in) {
    auto id = in.Confs.Current();
    if (!id) {
        return GoOn(in, psSearchDone);
    }
    if (!Selected(in, *id)) {
        return NextConference(in);
    }
    in.ConfReported = 0;
    in.State = psAwaitSearchConf;
    QueryConference(h, in, *id);
    return Wait(0);
}

StepOutcome TakeSearchConf(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return NextConference(in);
    }
    in.Conf.CopyFrom(answer);
    return GoOn(in, psCheckSearchConf);
}

StepOutcome StepCheckSearchConf(THostHandle h, TPlugInstance& in) {
    if (!AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        return NextConference(in);
    }
    host::FileRequest(h, RequestRecord().set_code(KW_RQ_SEARCHING_CONF).set_text(in.Conf.Name()));
    in.State = psAwaitLibraryList;
    QueryLibrariesOf(h, in, in.Conf.ID());
    // Goes on without waiting: the next call, in psAwaitLibraryList, waits unless the
    // answer came first.
    return Continue(1);
}

// Libraries: each of the conference's is asked for, and searched when open.

StepOutcome TakeLibraryList(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        in.Libs.Release();
        return NextConference(in);
    }
    in.Libs.Take(answer);
    return GoOn(in, psNextLibrary);
}

StepOutcome StepNextLibrary(THostHandle h, TPlugInstance& in) {
    auto id = in.Libs.Current();
    if (!id) {
        return NextConference(in);
    }
    in.LibReported = 0;
    in.State = psAwaitLibrary;
    QueryLibrary(h, in, *id);
    return Wait(0);
}

StepOutcome TakeLibrary(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return NextLibrary(in);
    }
    in.Lib.CopyFrom(answer);
    return GoOn(in, psCheckLibrary);
}

StepOutcome StepCheckLibrary(THostHandle h, TPlugInstance& in) {
    bool onCdRom = OnCdRom(in);
    bool closedByDrive = onCdRom && ((in.SearchType & KW_SEARCH_CDROM) == 0 ||
                                     (in.SearchType & KW_SEARCH_NEW_FILES) != 0);
    // The access test is asked of the host even when the drive has closed
    // the library already.
    bool access = AccessOpen(h, in.Lib.DLFlag(), in.BoardDLFlag);
    if (closedByDrive || !access) {
        return NextLibrary(in);
    }
    host::FileRequest(h,
                      RequestRecord().set_code(KW_RQ_SEARCHING_LIB).set_text(in.Lib.Description()));
    in.State = psAwaitFileList;
    QueryFilesOf(h, in, in.Lib.ID());
    // Goes on without waiting: the next call, in psAwaitFileList, waits unless the
    // answer came first.
    return Continue(1);
}

// Files: each of the library's is asked for and matched.

StepOutcome TakeFileList(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        in.Files.Release();
        return NextLibrary(in);
    }
    in.Files.Take(answer);
    return GoOn(in, psNextFile);
}

StepOutcome StepNextFile(THostHandle h, TPlugInstance& in) {
    auto id = in.Files.Current();
    if (!id) {
        return NextLibrary(in);
    }
    in.State = psAwaitFile;
    QueryFile(h, in, *id);
    return Wait(0);
}

StepOutcome TakeFile(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return NextFile(in);
    }
    in.FileRec.CopyFrom(answer);
    // The description is matched where it was delivered: no copy of it is
    // kept.
    in.FileMatches = FileMatches(in, DeliveredDescription(answer));
    return GoOn(in, psMatchFile);
}

StepOutcome StepMatchFile(THostHandle h, TPlugInstance& in) {
    if (in.FileMatches) {
        ReportMatch(h, in);
    }
    return NextFile(in);
}

} // namespace keyword
