#pragma once
// A small board for the flows' tests: conferences with access expressions, one
// without libraries, a library on a CD-ROM drive, and files that match a search
// for "zip" by base name, title or description, or only by their directory.

#include "fixture_board.hpp"
#include "test_host.hpp"

namespace testboard {

inline constexpr int32_t kToday = 14600 * KW_MINUTES_PER_DAY; // the test host's today
inline constexpr int32_t kDay = KW_MINUTES_PER_DAY;

inline testhost::FixtureBoard SampleBoard() {
    testhost::FixtureBoard board;
    board.confs = {
        {1, "Main Conference", ""},
        {2, "Empty Conference", ""},
        {3, "Sysop Only", "SYSOP"},
        {4, "CD-ROM Archive", "~OR(modem,GUEST)"},
    };
    board.libs = {
        {10, 1, "Utilities", "C:\\UTIL", ""},
        {11, 1, "Games", "c:\\games", ""},
        {30, 3, "Sysop Files", "C:\\SYSOP", ""},
        {40, 4, "Shareware CD", "e:\\files", "CDROM"},
    };
    board.files = {
        {100, 10, "C:\\DL\\UNZIP.EXE", "Unpacker", "extracts archives", 2000, kToday + 60,
         kToday - 10 * kDay, 5, 0, 3},
        {101, 10, "tools.txt", "Zip tools", "", 1500, kToday - 1, kToday - 11 * kDay},
        {102, 10, "README.TXT", "Read me", "a zip utility", 700, kToday - 6 * kDay},
        {103, 11, "C:\\ZIPS\\README.TXT", "Notes", "nothing here", 100, kToday - 6 * kDay - 1},
        {104, 11, "PKZIP204.EXE", "Compressor", "", 300000, kToday - 30 * kDay, 0, 0, 1},
        {300, 30, "ZIPSYS.ZIP", "Sysop zip", "", 10},
        {400, 40, "CDZIP.ZIP", "On the CD", "", 10},
    };
    return board;
}

// The caller of the tests meets the term MODEM and, on request, CDROM.
inline void SampleCaller(testhost::Caller& caller) {
    caller.terms = {"MODEM"};
    caller.lastCall = testhost::TestHost::Get().now - 3 * kDay - 5 * 60;
}

} // namespace testboard
