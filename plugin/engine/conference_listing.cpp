// The conferences a caller may choose from: every conference that has
// libraries and is open to the caller, in the host's order.
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/host_rules.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"

#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace keyword {

StepOutcome StepListConfs(THostHandle h, TPlugInstance&) {
    QueryAllConferences(h);
    return Wait(0);
}

StepOutcome StepNextListedConf(THostHandle h, TPlugInstance& in) {
    auto id = in.Confs.Current();
    if (!id) {
        in.State = psListDone;
        return Continue(1);
    }
    in.State = psAwaitLibraryCount;
    QueryLibrariesOf(h, *id);
    return Wait(0);
}

StepOutcome StepCheckLibraryCount(THostHandle h, TPlugInstance& in) {
    auto id = in.Libs.count > 0 ? in.Confs.Current() : std::nullopt;
    if (!id) {
        ++in.Confs.index;
        in.State = psNextListedConf;
        return Continue(1);
    }
    in.State = psAwaitListedConf;
    QueryConference(h, *id);
    return Wait(0);
}

StepOutcome StepOfferConf(THostHandle h, TPlugInstance& in) {
    if (AccessOpen(h, in.Conf.AccessFlag(), in.BoardDLFlag)) {
        RequestRecord request;
        request.set_code(KW_RQ_CONF_ENTRY);
        request.set_id(in.Conf.ID());
        request.set_text(in.Conf.Name());
        host::FileRequest(h, request);
    }
    ++in.Confs.index;
    in.State = psNextListedConf;
    return Continue(1);
}

StepOutcome StepListDone(THostHandle h, TPlugInstance&) {
    SendCodeOnly(h, KW_RQ_CONF_LIST_END);
    return Wait(0);
}

} // namespace keyword
