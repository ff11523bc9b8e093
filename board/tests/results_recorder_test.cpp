#include "session/results_recorder.hpp"

#include <climits>
#include <gtest/gtest.h>

namespace board {
namespace {

TEST(ResultsTitle, LinesUpNameSizeAndDateAsTheResultsFileHasThem) {
    struct Case {
        FoundFile file;
        const char* line;
    };
    const Case cases[] = {
        {{1, "UNZIP.EXE", 12345, "07 Apr 1996", "Unzip tool"},
         "UNZIP.EXE        12345  07 Apr 1996  Unzip tool"},
        {{2, "", 0, "", ""}, "                     0               "},
        {{3, "ABCDEFGH.ZIPX", INT_MIN, "a date of twenty ch", "T"},
         "ABCDEFGH.ZIPX -2147483648  a date of twenty ch  T"},
        {{4, "A.B", 123456789, "x", "Title with \xe9"},
         "A.B          123456789  x            Title with \xe9"},
    };
    for (const Case& c : cases) {
        std::string line = "left from the line before";
        results_title(c.file, line);
        EXPECT_EQ(line, c.line) << c.file.id;
    }
}

} // namespace
} // namespace board
