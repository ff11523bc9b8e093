// The commands that choose the conferences, start a search and halt it. The
// walk that a start leads into is in search_walk.cpp.
#include "base/activity_log.hpp"
#include "base/services.hpp"
#include "engine/flows.hpp"
#include "engine/queries.hpp"
#include "engine/requests.hpp"
#include "engine/search_log.hpp"
#include "text/short_string.hpp"

#include <algorithm>
#include <keyword/keyword.h>

namespace keyword {
namespace {

constexpr size_t kSearchTextMax = 100;
// A selection list larger than this grows as the host adds entries.
constexpr int32_t kSelectionRoom = 16383;

// The board's date arithmetic is 32-bit and wraps; kept so without overflow.
int32_t Wrapped(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void StartNewFilesSearch(THostHandle h, TPlugInstance& in, int32_t days) {
    std::string entry = host::FirstName(h);
    AppendShort(entry, " ");
    AppendShort(entry, host::SecondName(h));
    AppendShort(entry, " ");
    if (days == -1) {
        in.NewSince = host::LastCall(h);
        in.NewDays = 0;
        AppendShort(entry, "Searching for New Files since last call.");
    } else {
        // Today counts as one of the days: 1 gives NewDays 0 and a bound at the start of today, 7
        // gives 6 and a bound six days before that.
        in.NewDays = Wrapped(int64_t{days} - 1);
        int32_t today = host::StartOfDay(host::Now(h));
        in.NewSince = Wrapped(int64_t{today} - int64_t{in.NewDays} * KW_MINUTES_PER_DAY);
        AppendShort(entry, "Searching for New Files uploaded in last ");
        AppendShort(entry, std::to_string(days));
        AppendShort(entry, " day(s).");
    }
    WriteLog(h, in.LogFileName, entry);
}

} // namespace

int16_t BeginSelection(TPlugInstance& in, const RequestRecord& command) {
    // Drops the previous selection. The command's ID field holds an expected number of entries
    // here, used only to reserve room: a negative one reserves nothing, and a wrong one loses no
    // entry.
    in.SelIds = {};
    in.SelIds.reserve(static_cast<size_t>(std::clamp(command.id(), 0, kSelectionRoom)));
    return 0;
}

int16_t AddSelection(TPlugInstance& in, const RequestRecord& command) {
    in.SelIds.push_back(command.id());
    return 0;
}

int16_t StartSearch(THostHandle h, TPlugInstance& in, const RequestRecord& command) {
    in.FoundCount = 0;
    in.NewDays = 0;
    // Upper-cased once here, because the file's fields are upper-cased when they are compared with
    // it.
    in.SearchText = UpperAscii(command.text()).substr(0, kSearchTextMax);
    in.SearchType = static_cast<uint16_t>(command.value());
    if (in.SearchType == KW_SEARCH_NEW_FILES) {
        StartNewFilesSearch(h, in, command.number());
    }
    in.AllConfs = command.flag();
    SendCodeOnly(h, KW_RQ_SEARCH_STARTED);
    // The move comes first because it marks the unanswered queries as stale. Asked before it, the
    // conference query would be marked too, and its answer dropped instead of starting the walk.
    int16_t result = RunFrom(in, psAwaitSearchConfs);
    QueryAllConferences(h, in);
    return result;
}

int16_t HaltSearch(THostHandle h, TPlugInstance& in) {
    in.FileMatches = false;
    // Marks the answers still owed to the walk as stale, so a late one cannot set the halted
    // search going again. FoundCount stays for the log line below.
    MoveTo(in, psIdle);
    in.Waiting = 0;
    in.Confs.Release();
    in.Libs.Release();
    in.Files.Release();
    if (in.SearchType != KW_SEARCH_NEW_FILES) {
        LogKeywordSearch(h, in, " halted search for ", " after ");
    }
    SendCodeOnly(h, KW_RQ_SEARCH_STOPPED);
    return 0;
}

} // namespace keyword
