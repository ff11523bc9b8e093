/*
 * Copies a delivered file record and its description into the instance, then files the details
 * with the host as a fixed sequence of requests. Each step fills in its own fields of the shared
 * record and sends it before the next step overwrites them.
 */
#include "exchange/file_details_report.hpp"

#include "base/services.hpp"
#include "engine/file_names.hpp"

#include <algorithm>
#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {
namespace {

constexpr size_t kDescriptionPiece = 100;

} // namespace

void ReportFileDetails(THostHandle h, TPlugInstance& in, const void* answer) {
    in.ShowRec.CopyFrom(answer);
    in.ShowDesc = DeliveredDescription(answer);
    const TFileRecord& file = in.ShowRec;

    RequestRecord request;
    request.set_code(KW_RQ_DETAILS_MAIN);
    request.set_value(file.DLCount());
    request.set_text1(host::DateText(h, file.ULDate()));
    request.set_text2(host::MoneyText(h, file.Price()));
    request.set_number(file.Size());
    request.set_file_name(BaseName(file.Name()));
    request.set_text(file.Title());
    request.set_extra(in.ShowHostValue);
    host::FileRequest(h, request);

    request.set_code(KW_RQ_DETAILS_DATES);
    request.set_text1(host::DateText(h, file.FileDate()));
    request.set_text2(host::TimeText(h, file.FileDate()));
    request.set_free(file.Free());
    request.set_price(file.Price());
    host::FileRequest(h, request);

    request.set_code(KW_RQ_DETAILS_TEXT);
    std::string_view description = in.ShowDesc;
    // The body runs at least once, so an empty description still sends one text request. A
    // description of 250 characters goes out as 100, 100 and 50; one of 200 as two pieces, with no
    // empty third.
    do {
        size_t piece = std::min(description.size(), kDescriptionPiece);
        request.set_text(description.substr(0, piece));
        host::FileRequest(h, request);
        description.remove_prefix(piece);
    } while (!description.empty());

    request.set_code(KW_RQ_DETAILS_END);
    request.set_id(file.ID());
    host::FileRequest(h, request);

    // Cleared only now, because the pieces above are views into this text.
    in.ShowDesc = {};
}

} // namespace keyword
