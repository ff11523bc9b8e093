/*
 * Feeds short byte strings to offline::LineReader and compares the lines that come back, with the
 * line number and the end and failure states where they matter. The table cases go through
 * ReadAll, which builds a reader over a string stream and drains it. Other tests hand the reader
 * its bytes directly, or use FailingStream to break off reading at a chosen byte. What they pin
 * down is the carriage return as line end, the 255 character limit and Ctrl-Z as end of file.
 */
#include "failing_stream.hpp"
#include "files/line_reader.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// AtEnd is asked before each read, so a final line end adds no empty line after it.
std::vector<std::string> ReadAll(const std::string& text) {
    std::istringstream in(text);
    offline::LineReader reader(in);
    std::vector<std::string> lines;
    while (!reader.AtEnd()) {
        lines.push_back(reader.ReadLine());
    }
    return lines;
}

struct LineCase {
    // Goes into the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& testCase, std::ostream* out) {
    *out << '"' << testCase.name << '"';
}

class LineRules : public testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitsAsTheCallerPcReads) {
    EXPECT_EQ(ReadAll(GetParam().text), GetParam().lines);
}

// Is 45 characters over the limit: 255 are kept, and the rest must not turn up as a line.
const std::string k300(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    testing::Values(
        LineCase{"CarriageReturnEndsLine", "one\rtwo\r", {"one", "two"}},
        LineCase{"LineFeedAfterCarriageReturnBelongsToLineEnd", "one\r\ntwo\r\n", {"one", "two"}},
        LineCase{"LoneLineFeedStaysInText", "one\ntwo\r\n\nthree", {"one\ntwo", "\nthree"}},
        LineCase{"CtrlZCutsLineAndEndsFile", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        LineCase{"CtrlZAtLineStartEndsFile", "one\r\n\x1Atwo\r\n", {"one"}},
        LineCase{
            "LongLineCutAndRestSkipped", k300 + "\r\nshort\r\n", {std::string(255, 'x'), "short"}},
        LineCase{"EmptyLinesKept", "\r\n\r\nlast", {"", "", "last"}},
        LineCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
        LineCase{"EmptyFileHasNoLines", "", {}},
        LineCase{"EightBitBytesUnchanged", "\x7F\x80\xFF\x82\r\n", {"\x7F\x80\xFF\x82"}}),
    [](const auto& info) { return info.param.name; });

// A file that lost its carriage returns on the way is read by its line feeds; one carriage
// return anywhere keeps the exact rules for the whole file.
TEST(LineReader, LineFeedsEndLinesOnlyWhereNoCarriageReturnIs) {
    const auto read = [](std::string_view bytes) {
        offline::LineReader reader(bytes, false, offline::LineEnds::LineFeedWhenNoCarriageReturn);
        std::vector<std::string> lines;
        while (!reader.AtEnd()) {
            lines.push_back(reader.ReadLine());
        }
        return lines;
    };
    EXPECT_EQ(read("one\n\ntwo\n"), (std::vector<std::string>{"one", "", "two"}));
    // The one carriage return makes the lone line feeds plain text, even the one that ends the
    // file.
    EXPECT_EQ(read("one\ntwo\r\nthree\n"), (std::vector<std::string>{"one\ntwo", "three\n"}));
    // A carriage return behind the Ctrl-Z is never read, so it changes nothing.
    EXPECT_EQ(read("one\ntwo\x1A\r\n"), (std::vector<std::string>{"one", "two"}));
}

TEST(LineReader, TellsALastLineWithoutItsLineEnd) {
    for (const auto& [bytes, cut] : std::vector<std::pair<std::string, bool>>{
             {"one\r\n", false}, {"one\r\n\x1A", false}, {"one", true}, {"one\x1A\r\n", true}}) {
        offline::LineReader reader(bytes, false);
        // LineCutAtEnd is asked about the line read last, so one line has to be read first.
        reader.Next();
        EXPECT_EQ(reader.LineCutAtEnd(), cut) << bytes;
        EXPECT_TRUE(reader.AtEnd()) << bytes;
    }
}

TEST(LineReader, LineAfterTheEndReadsEmpty) {
    std::istringstream in("only\r\n");
    offline::LineReader reader(in);
    EXPECT_EQ(reader.ReadLine(), "only");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadLine(), "");
    // The two reads past the end do not count as lines.
    EXPECT_EQ(reader.LineNumber(), 1u);
    EXPECT_FALSE(reader.Failed());
}

TEST(LineReader, LinesLongerThanTheBufferAreCutOnce) {
    const std::string huge(200000, 'y');
    EXPECT_EQ(ReadAll(huge + "\r\n" + huge + "\r\nend"),
              (std::vector<std::string>{std::string(255, 'y'), std::string(255, 'y'), "end"}));
}

TEST(LineReader, ReadFailureRightAfterALineEndIsReportedByTheNextRead) {
    // "first" and its line end take exactly 7 bytes, so the first line is whole and the failure
    // waits for the second read.
    FailingStream in("first\r\nsecond", 7);
    offline::LineReader reader(in);
    EXPECT_EQ(reader.ReadLine(), "first");
    EXPECT_FALSE(reader.Failed());
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(reader.AtEnd());
}

TEST(LineReader, ReadFailureEndsReadingAndIsReported) {
    // Ten bytes reach 3 characters into "second"; that piece is dropped, yet its line is counted.
    FailingStream in("first\r\nsecond\r\nthird\r\n", 10);
    offline::LineReader reader(in);
    EXPECT_EQ(reader.ReadLine(), "first");
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.LineNumber(), 2u);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Failed());
}

} // namespace
