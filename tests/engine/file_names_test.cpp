#include "engine/file_names.hpp"
#include "text/short_string.hpp"

#include <gtest/gtest.h>

namespace {

// A name in a record may be a DOS path: the search sees only its last part.
TEST(FileNames, TheBaseNameIsWhatFollowsTheLastBackslashOrColon) {
    struct Case {
        std::string_view name, base;
    };
    const Case cases[] = {
        {"PKZ204G.EXE", "PKZ204G.EXE"},
        {"C:\\DOS\\util.zip", "util.zip"},
        {"C:UTIL.ZIP", "UTIL.ZIP"},
        {"A:B\\C:d", "d"},
        {"DIR\\", ""},
        {"", ""},
        {"\\X", "X"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyword::BaseNamePart(c.name), c.base) << c.name;
        EXPECT_EQ(keyword::BaseName(c.name), keyword::UpperAscii(c.base)) << c.name;
    }
}

} // namespace
