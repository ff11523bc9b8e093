/*
 * Decides whether the file at hand belongs to the search's result and sends the host the requests
 * that report it. The walk tests a file while its delivered description is still at hand, keeps
 * the verdict in the instance and reports in a later step from the conference, library and file
 * records held there.
 */
#include "engine/search_match.hpp"

#include "base/services.hpp"
#include "engine/file_names.hpp"
#include "text/upper_cased_match.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <string>
#include <string_view>

namespace keyword {

bool FileMatches(const TPlugInstance& in, std::string_view description) {
    if (in.SearchType == KW_SEARCH_NEW_FILES) {
        // The bound is inclusive: a file uploaded exactly at NewSince is new.
        return in.FileRec.ULDate() >= in.NewSince;
    }
    const std::string& text = in.SearchText;
    if (text.empty()) {
        return false;
    }
    std::string_view baseName = BaseNamePart(in.FileRec.Name());
    return ContainsUpperCased(baseName, text) || ContainsUpperCased(in.FileRec.Title(), text) ||
           ContainsUpperCased(description, text);
}

void ReportMatch(THostHandle h, TPlugInstance& in) {
    RequestRecord request;
    // The walk clears this flag before it asks for a conference, so a conference without a match
    // gets no heading.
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
        .set_file_name(BaseName(file.Name()))
        .set_text(file.Title());
    ++in.FoundCount;
    host::FileRequest(h, request);
}

} // namespace keyword
