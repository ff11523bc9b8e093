// The details of one found file, asked for with cmdShowFile: the file is
// fetched and, when the board still has it, reported in four kinds of
// requests built in one reused record: main, dates, the description in
// pieces, end.
#include "base/services.hpp"
#include "engine/file_names.hpp"
#include "engine/flows.hpp"
#include "engine/queries.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace keyword {
namespace {

constexpr size_t kDescriptionPiece = 100;

void ReportFileDetails(THostHandle h, TPlugInstance& in, const void* answer) {
    in.ShowRec.CopyFrom(answer);
    in.ShowDesc = DeliveredDescription(answer);
    const TFileRecord& file = in.ShowRec;

    RequestRecord request;
    host::FileRequest(h, request.set_code(KW_RQ_DETAILS_MAIN)
                             .set_value(file.DLCount())
                             .set_text1(host::DateText(h, file.ULDate()))
                             .set_text2(host::MoneyText(h, file.Price()))
                             .set_number(file.Size())
                             .set_file_name(BaseName(file.Name()))
                             .set_text(file.Title())
                             .set_extra(in.ShowHostValue));

    host::FileRequest(h, request.set_code(KW_RQ_DETAILS_DATES)
                             .set_text1(host::DateText(h, file.FileDate()))
                             .set_text2(host::TimeText(h, file.FileDate()))
                             .set_free(file.Free())
                             .set_price(file.Price()));

    request.set_code(KW_RQ_DETAILS_TEXT);
    std::string_view description = in.ShowDesc;
    do {
        size_t piece = std::min(description.size(), kDescriptionPiece);
        host::FileRequest(h, request.set_text(description.substr(0, piece)));
        description.remove_prefix(piece);
    } while (!description.empty());

    host::FileRequest(h, request.set_code(KW_RQ_DETAILS_END).set_id(file.ID()));

    in.ShowDesc = {};
}

} // namespace

int16_t ShowFile(TPlugInstance& in, const RequestRecord& command) {
    in.ShowFileId = command.id();
    in.ShowHostValue = command.extra();
    return RunFrom(in, psFetchDetails);
}

StepOutcome StepFetchDetails(THostHandle h, TPlugInstance& in) {
    QueryFile(h, in, in.ShowFileId);
    return Wait(0);
}

// A file the board no longer has ends the details without reports.
StepOutcome TakeDetails(THostHandle h, TPlugInstance& in, const void* answer) {
    if (answer) {
        ReportFileDetails(h, in, answer);
    }
    return GoOn(in, psDetailsDone);
}

StepOutcome StepDetailsDone(THostHandle, TPlugInstance& in) {
    in.State = psIdle;
    return Wait(0);
}

} // namespace keyword
