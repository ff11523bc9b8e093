// The search walk: the selected conferences, their libraries and their files,
// one query per record, and a report for every file that matches.
#include "base/services.hpp"
#include "engine/file_names.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/search_log.hpp"
#include "text/short_string.hpp"

#include <algorithm>
#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {
namespace {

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

bool Matches(const TPlugInstance& in, const std::string& baseName) {
    if (in.SearchType == KW_SEARCH_NEW_FILES) {
        return in.FileRec.ULDate() >= in.NewSince;
    }
    const std::string& text = in.SearchText;
    if (text.empty()) {
        return false;
    }
    return baseName.find(text) != std::string::npos ||
           ContainsUpperCased(in.FileRec.Title(), text) ||
           (in.FileDesc && in.FileDesc->find(text) != std::string::npos);
}

void ReportMatch(THostHandle h, TPlugInstance& in, const std::string& baseName) {
    RequestRecord request;
    if (in.ConfReported == 0) {
        request.set_code(KW_RQ_CONF_HEADING);
        request.set_text(in.Conf.Name());
        host::FileRequest(h, request);
        in.ConfReported = 1;
    }
    if (in.LibReported == 0) {
        request.set_code(KW_RQ_LIB_HEADING);
        request.set_text(in.Lib.Description());
        host::FileRequest(h, request);
        in.LibReported = 1;
    }
    const TFileRecord& file = in.FileRec;
    request.set_code(KW_RQ_FILE_FOUND);
    request.set_id(file.ID());
    request.set_text1(host::DateText(h, file.ULDate()));
    request.set_text2(host::DateText(h, file.FileDate()));
    request.set_number(file.Size());
    request.set_free(file.Free());
    request.set_price(file.Price());
    request.set_file_name(baseName);
    request.set_text(file.Title());
    ++in.FoundCount;
    host::FileRequest(h, request);
}

} // namespace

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

StepOutcome StepNextSearchConf(THostHandle h, TPlugInstance& in) {
    auto id = in.Confs.Current();
    if (!id) {
        in.State = psSearchDone;
        return Continue(1);
    }
    if (Selected(in, *id)) {
        in.ConfReported = 0;
        in.State = psAwaitSearchConf;
        QueryConference(h, *id);
        return Wait(0);
    }
    ++in.Confs.index;
    in.State = psNextSearchConf;
    return Continue(1);
}

StepOutcome StepCheckSearchConf(THostHandle h, TPlugInstance& in) {
    if (!AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        ++in.Confs.index;
        in.State = psNextSearchConf;
        return Continue(1);
    }
    RequestRecord request;
    request.set_code(KW_RQ_SEARCHING_CONF);
    request.set_text(in.Conf.Name());
    host::FileRequest(h, request);
    in.State = psAwaitLibraryList;
    QueryLibrariesOf(h, in.Conf.ID());
    return Continue(1);
}

StepOutcome StepNextLibrary(THostHandle h, TPlugInstance& in) {
    auto id = in.Libs.Current();
    if (!id) {
        ++in.Confs.index;
        in.State = psNextSearchConf;
        return Continue(1);
    }
    in.LibReported = 0;
    in.State = psAwaitLibrary;
    QueryLibrary(h, *id);
    return Wait(0);
}

StepOutcome StepCheckLibrary(THostHandle h, TPlugInstance& in) {
    bool onCdRom = OnCdRom(in);
    bool closedByDrive = onCdRom && ((in.SearchType & KW_SEARCH_CDROM) == 0 ||
                                     (in.SearchType & KW_SEARCH_NEW_FILES) != 0);
    // The access test is asked of the host even when the drive has closed
    // the library already.
    bool access = AccessOpen(h, in.Lib.DLFlag(), in.BoardDLFlag);
    if (closedByDrive || !access) {
        ++in.Libs.index;
        in.State = psNextLibrary;
        return Continue(1);
    }
    RequestRecord request;
    request.set_code(KW_RQ_SEARCHING_LIB);
    request.set_text(in.Lib.Description());
    host::FileRequest(h, request);
    in.State = psAwaitFileList;
    QueryFilesOf(h, in.Lib.ID());
    return Continue(1);
}

StepOutcome StepNextFile(THostHandle h, TPlugInstance& in) {
    auto id = in.Files.Current();
    if (!id) {
        ++in.Libs.index;
        in.State = psNextLibrary;
        return Continue(1);
    }
    in.State = psAwaitFile;
    QueryFile(h, *id);
    return Wait(0);
}

StepOutcome StepMatchFile(THostHandle h, TPlugInstance& in) {
    std::string baseName = BaseName(in.FileRec.Name());
    if (Matches(in, baseName)) {
        ReportMatch(h, in, baseName);
    }
    ++in.Files.index;
    in.State = psNextFile;
    return Continue(1);
}

} // namespace keyword
