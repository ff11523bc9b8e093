// The conferences a caller may choose from: every conference that has
// libraries and is open to the caller, in the host's order. A plain start
// lists them at once; cmdPrepareSearch first fetches the board's download
// flag, by which conferences without one of their own are judged.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace keyword {
namespace {

// Whole days since the caller's last call, at least 1.
int32_t DaysSinceLastCall(THostHandle h) {
    int64_t now = host::Now(h);
    int64_t since = now - host::LastCall(h);
    return static_cast<int32_t>(std::max<int64_t>(since, KW_MINUTES_PER_DAY) / KW_MINUTES_PER_DAY);
}

// Passes over the conference at hand and goes on with the next one.
StepOutcome NextListedConf(TPlugInstance& in) {
    ++in.Confs.index;
    return GoOn(in, psNextListedConf);
}

} // namespace

int16_t PrepareSearch(THostHandle h, TPlugInstance& in) {
    host::FileRequest(h, RequestRecord()
                             .set_code(KW_RQ_SEARCH_HEADER)
                             .set_text1(host::HostText(h))
                             .set_text(in.SystemName)
                             .set_number(DaysSinceLastCall(h)));
    int16_t result = RunFrom(in, psAwaitBoardFlag);
    QueryBoardDLFlag(h, in);
    return result;
}

StepOutcome TakeListingBoardFlag(THostHandle, TPlugInstance& in, const void* answer) {
    in.BoardDLFlag = BoardDLFlagFrom(answer);
    return GoOn(in, psListConfs);
}

StepOutcome StepListConfs(THostHandle h, TPlugInstance& in) {
    QueryAllConferences(h, in);
    return Wait(0);
}

// No data is a board without conferences: an empty list, which ends with
// rqConfListEnd like any other, so that the host is not left waiting for it.
StepOutcome TakeListedConfs(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        in.Confs.Release();
        return GoOn(in, psListDone);
    }
    in.Confs.Take(answer);
    return GoOn(in, psNextListedConf);
}

StepOutcome StepNextListedConf(THostHandle h, TPlugInstance& in) {
    auto id = in.Confs.Current();
    if (!id) {
        return GoOn(in, psListDone);
    }
    in.State = psAwaitLibraryCount;
    QueryLibrariesOf(h, in, *id);
    return Wait(0);
}

// Only the number of libraries counts here; no list is kept.
StepOutcome TakeLibraryCount(THostHandle, TPlugInstance& in, const void* answer) {
    in.Libs.Release();
    in.Libs.count = answer ? TIdWalk::CountOf(answer) : 0;
    return GoOn(in, psCheckLibraryCount);
}

StepOutcome StepCheckLibraryCount(THostHandle h, TPlugInstance& in) {
    auto id = in.Libs.count > 0 ? in.Confs.Current() : std::nullopt;
    if (!id) {
        return NextListedConf(in);
    }
    in.State = psAwaitListedConf;
    QueryConference(h, in, *id);
    return Wait(0);
}

StepOutcome TakeListedConf(THostHandle, TPlugInstance& in, const void* answer) {
    if (!answer) {
        return NextListedConf(in);
    }
    in.Conf.CopyFrom(answer);
    return GoOn(in, psOfferConf);
}

StepOutcome StepOfferConf(THostHandle h, TPlugInstance& in) {
    if (AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        host::FileRequest(h, RequestRecord()
                                 .set_code(KW_RQ_CONF_ENTRY)
                                 .set_id(in.Conf.ID())
                                 .set_text(in.Conf.Name()));
    }
    return NextListedConf(in);
}

StepOutcome StepListDone(THostHandle h, TPlugInstance&) {
    SendCodeOnly(h, KW_RQ_CONF_LIST_END);
    return Wait(0);
}

} // namespace keyword
