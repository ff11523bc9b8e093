#include "engine/search_match.hpp"

#include "base/services.hpp"
#include "engine/file_names.hpp"
#include "text/short_string.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <string>

namespace keyword {
namespace {

// A text search: the upper-cased text in the base name, the title read as
// upper-cased in place, or the description's upper-cased copy.
bool HoldsText(const TPlugInstance& in, const std::string& baseName) {
    const std::string& text = in.SearchText;
    if (text.empty()) {
        return false;
    }
    return baseName.find(text) != std::string::npos ||
           ContainsUpperCased(in.FileRec.Title(), text) ||
           (in.FileDesc && in.FileDesc->find(text) != std::string::npos);
}

// Reports a matching file, after the headings of its conference and its
// library when it is their first.
void ReportMatch(THostHandle h, TPlugInstance& in, const std::string& baseName) {
    RequestRecord request;
    if (in.ConfReported == 0) {
        host::FileRequest(h, request.set_code(KW_RQ_CONF_HEADING).set_text(in.Conf.Name()));
        in.ConfReported = 1;
    }
    if (in.LibReported == 0) {
        host::FileRequest(h, request.set_code(KW_RQ_LIB_HEADING).set_text(in.Lib.Description()));
        in.LibReported = 1;
    }
    const TFileRecord& file = in.FileRec;
    request.set_code(KW_RQ_FILE_FOUND)
        .set_id(file.ID())
        .set_text1(host::DateText(h, file.ULDate()))
        .set_text2(host::DateText(h, file.FileDate()))
        .set_number(file.Size())
        .set_free(file.Free())
        .set_price(file.Price())
        .set_file_name(baseName)
        .set_text(file.Title());
    ++in.FoundCount;
    host::FileRequest(h, request);
}

} // namespace

void ReportIfMatching(THostHandle h, TPlugInstance& in) {
    // A new-files search looks at the upload date alone: the base name is
    // made only for a file it reports.
    if (in.SearchType == KW_SEARCH_NEW_FILES) {
        if (in.FileRec.ULDate() >= in.NewSince) {
            ReportMatch(h, in, BaseName(in.FileRec.Name()));
        }
        return;
    }
    std::string baseName = BaseName(in.FileRec.Name());
    if (HoldsText(in, baseName)) {
        ReportMatch(h, in, baseName);
    }
}

} // namespace keyword
