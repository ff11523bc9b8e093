#include "text/code_page.hpp"
#include "text/safe_text.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(SafeText, ControlCharactersAreShownAsQuestionMarksAndLeftOutOfFiles) {
    const std::string text = std::string("A\x1b[2J\x07") + '\0' + "b\r\n\t\x7f" + "\xe9z";
    EXPECT_EQ(shown(text), "A?[2J??b????\xe9z");
    EXPECT_EQ(shown_lines(text), "A?[2J??b?\n??\xe9z");
    EXPECT_EQ(stripped(text), "A[2Jb\xe9z");
    // Appended to a line, only the piece is marked.
    std::string line = "\a ";
    append_shown(line, text);
    EXPECT_EQ(line, "\a " + shown(text));
}

TEST(SafeText, TheFirstControlCharacterIsFoundAtEveryPlace) {
    // Read eight bytes at a time: every place in and around a word, the
    // bytes on each side of the controls' bounds among the rest.
    for (size_t size = 0; size <= 20; ++size) {
        for (char fill : {' ', '~', 'a', '\x80', '\xff'}) {
            std::string text(size, fill);
            EXPECT_EQ(first_control(text), size);
            for (size_t at = 0; at < size; ++at) {
                for (char control : {'\0', '\x1f', '\x7f'}) {
                    text[at] = control;
                    EXPECT_EQ(first_control(text), at) << size << " " << int(control);
                    // A second one further on changes nothing.
                    text[size - 1] = size - 1 > at ? '\x01' : control;
                    EXPECT_EQ(first_control(text), at);
                    text.assign(size, fill);
                }
            }
        }
    }
}

TEST(SafeText, FittedLinesStopOneShortOfTheWidth) {
    struct Case {
        size_t columns;
        const char* fitted;
    };
    const Case cases[] = {{0, "abcdef"}, {7, "abcdef"}, {6, "abcde"}, {2, "a"}, {1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(fitted("abcdef", c.columns), c.fitted) << c.columns;
        std::string line = "abcdef";
        fit(line, c.columns);
        EXPECT_EQ(line, c.fitted) << c.columns;
    }
}

} // namespace
} // namespace board

namespace board {
namespace {

TEST(CodePage, TurnsTheBoardsBytesIntoUtf8AndTypedUtf8Back) {
    struct Case {
        CodePage page;
        std::string bytes;
        std::string utf8;
    };
    const Case both_ways[] = {
        {CodePage::Dos437, "Caf\x82 \xC9\xCD\xBB",
         "Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
        {CodePage::Windows1252, "\x80 caf\xE9", "\xE2\x82\xAC caf\xC3\xA9"},
    };
    for (const Case& c : both_ways) {
        EXPECT_EQ(utf8_of(c.bytes, c.page), c.utf8);
        EXPECT_EQ(code_page_of_utf8(c.utf8, c.page), c.bytes);
    }
    // A byte 1252 leaves free would be a C1 control on the caller's screen.
    EXPECT_EQ(utf8_of("a\x81z", CodePage::Windows1252), "a?z");
    const Case typed_only[] = {
        {CodePage::Dos437, "?", "\xE2\x82\xAC"}, // the euro sign: not in 437
        {CodePage::Dos437, "?a",
         "\xC3"
         "a"},                                            // cut short
        {CodePage::Dos437, "??", "\xFF\xFE"},             // no UTF-8 at all
        {CodePage::Windows1252, "?", "\xF0\x9F\x98\x80"}, // beyond 16 bits
    };
    for (const Case& c : typed_only) {
        EXPECT_EQ(code_page_of_utf8(c.utf8, c.page), c.bytes) << c.utf8;
    }
}

} // namespace
} // namespace board
