#pragma once
#include <cstdint>

namespace keyword {

// Where an instance stands in its work. PLUGPROCESS runs the step of the
// state; PLUGDATA decides by it what an answer is and where it goes.
// STATES.md beside this file tells, for each state, what runs in it, what it
// waits for and which states follow.
enum TPlugState : int16_t {
    psIdle = 0,
    psNoConferences = 1,
    psSearchDone = 2,
    psAwaitSearchConfs = 3,
    psNextSearchConf = 4,
    psAwaitSearchConf = 5,
    psCheckSearchConf = 6,
    psAwaitLibraryList = 7,
    psNextLibrary = 8,
    psAwaitLibrary = 9,
    psCheckLibrary = 10,
    psAwaitFileList = 11,
    psNextFile = 12,
    psAwaitFile = 13,
    psMatchFile = 14,
    psListConfs = 15,
    psNextListedConf = 16,
    psAwaitLibraryCount = 17,
    psCheckLibraryCount = 18,
    psAwaitListedConf = 19,
    psOfferConf = 20,
    psListDone = 21,
    psFetchDetails = 22,
    psDetailsDone = 23,
    psAwaitBoardFlag = 24,
    psStart = 25,
    psNextTagged = 26,
    psCheckTaggedFile = 27,
    psCheckTaggedLib = 28,
    psUnassigned = 29, // no flow sets it; it has no step
    psCheckTaggedConf = 30,
    psAwaitTaggedFlag = 31,
};

} // namespace keyword
