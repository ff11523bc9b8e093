/*
 * Maps each state to the functions that run in it, through a table built at compile time and read
 * by HandlersOf. A state with only a step acts when the host calls; one with only an answer
 * handler sits until its query is answered. The handlers choose the next state themselves, so the
 * table holds no transitions.
 */
#include "engine/state_table.hpp"

#include "engine/flows.hpp"

#include <array>

namespace keyword {
namespace {

constexpr size_t kStateCount = 32;

// The braces start every row with two null handlers, so a state not listed does nothing. A state
// code of 32 or more used as an index here fails to compile.
constexpr std::array<StateHandlers, kStateCount> kHandlers = [] {
    std::array<StateHandlers, kStateCount> t{};
    // The search walk.
    t[psNoConferences] = {StepNoConferences, nullptr};
    t[psSearchDone] = {StepSearchDone, nullptr};
    t[psAwaitSearchConfs] = {nullptr, TakeSearchConfs};
    t[psNextSearchConf] = {StepNextSearchConf, nullptr};
    t[psAwaitSearchConf] = {nullptr, TakeSearchConf};
    t[psCheckSearchConf] = {StepCheckSearchConf, nullptr};
    t[psAwaitLibraryList] = {nullptr, TakeLibraryList};
    t[psNextLibrary] = {StepNextLibrary, nullptr};
    t[psAwaitLibrary] = {nullptr, TakeLibrary};
    t[psCheckLibrary] = {StepCheckLibrary, nullptr};
    t[psAwaitFileList] = {nullptr, TakeFileList};
    t[psNextFile] = {StepNextFile, nullptr};
    t[psAwaitFile] = {nullptr, TakeFile};
    t[psMatchFile] = {StepMatchFile, nullptr};
    // The conference listing.
    t[psListConfs] = {StepListConfs, TakeListedConfs};
    t[psNextListedConf] = {StepNextListedConf, nullptr};
    t[psAwaitLibraryCount] = {nullptr, TakeLibraryCount};
    t[psCheckLibraryCount] = {StepCheckLibraryCount, nullptr};
    t[psAwaitListedConf] = {nullptr, TakeListedConf};
    t[psOfferConf] = {StepOfferConf, nullptr};
    t[psListDone] = {StepListDone, nullptr};
    t[psAwaitBoardFlag] = {nullptr, TakeListingBoardFlag};
    // A file's details.
    t[psFetchDetails] = {StepFetchDetails, TakeDetails};
    t[psDetailsDone] = {StepDetailsDone, nullptr};
    // The start.
    t[psStart] = {StepStart, nullptr};
    // The tagged-file download run.
    t[psNextTagged] = {StepNextTagged, TakeTaggedFile};
    // Both handlers share a row because the step asks for the library without changing the state,
    // so the answer arrives in this same state.
    t[psCheckTaggedFile] = {StepCheckTaggedFile, TakeTaggedLibrary};
    t[psCheckTaggedLib] = {StepCheckTaggedLib, TakeTaggedConference};
    t[psCheckTaggedConf] = {StepCheckTaggedConf, nullptr};
    t[psAwaitTaggedFlag] = {nullptr, TakeTaggedBoardFlag};
    // psIdle and psUnassigned have neither.
    return t;
}();

constexpr StateHandlers kNone{};

} // namespace

// The reference points into static storage and stays valid. Codes 0 to 31 reach the table; -1 or
// 32 gives the empty pair.
const StateHandlers& HandlersOf(int16_t state) {
    if (state < 0 || static_cast<size_t>(state) >= kHandlers.size()) {
        return kNone;
    }
    return kHandlers[static_cast<size_t>(state)];
}

} // namespace keyword
