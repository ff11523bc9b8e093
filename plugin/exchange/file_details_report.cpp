#include "exchange/file_details_report.hpp"

#include "engine/file_names.hpp"
#include "host/host_request.hpp"
#include "host/services.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace keyword {
namespace {

constexpr size_t kDescriptionPiece = 100;

} // namespace

void ReportFileDetails(THostHandle h, TPlugInstance& in, const void* answer) {
    in.ShowRec.CopyFrom(answer);
    in.ShowDesc = DeliveredDescription(answer);
    const TFileRecord& file = in.ShowRec;

    THostRequest request;
    request.SetCode(KW_RQ_DETAILS_MAIN);
    request.SetValue(file.DLCount());
    request.SetText1(host::DateText(h, file.ULDate()));
    request.SetText2(host::MoneyText(h, file.Price()));
    request.SetNumber(file.Size());
    request.SetFileName(BaseName(file.Name()));
    request.SetText(file.Title());
    request.SetExtra(in.ShowHostValue);
    host::FileRequest(h, request);

    request.SetCode(KW_RQ_DETAILS_DATES);
    request.SetText1(host::DateText(h, file.FileDate()));
    request.SetText2(host::TimeText(h, file.FileDate()));
    request.SetFree(file.Free());
    request.SetPrice(file.Price());
    host::FileRequest(h, request);

    request.SetCode(KW_RQ_DETAILS_TEXT);
    std::string_view description = in.ShowDesc;
    do {
        size_t piece = std::min(description.size(), kDescriptionPiece);
        request.SetText(description.substr(0, piece));
        host::FileRequest(h, request);
        description.remove_prefix(piece);
    } while (!description.empty());

    request.SetCode(KW_RQ_DETAILS_END);
    request.SetId(file.ID());
    host::FileRequest(h, request);

    in.ShowDesc = {};
}

} // namespace keyword
