// A file read whole into memory must read exactly as the same file read from a stream: the
// same lines, the same items, the same error at the same line, whatever byte a read fails at.
#include "failing_stream.hpp"
#include "files/file_bytes.hpp"
#include "files/large_block.hpp"
#include "files/line_reader.hpp"
#include "files/results_file.hpp"
#include "read_in_parts.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Larger than the size of any text, so a failing position never matches it. A position equal to
// the size is still a failure, at the end of the text.
constexpr std::size_t kNoFailure = std::string::npos;

// What a LineReader gave for one text, compared as a whole, so the line count and the failure must
// agree too, not just the text.
struct Lines {
    std::vector<std::string> lines;
    bool failed = false;
    std::size_t lineNumber = 0;

    bool operator==(const Lines&) const = default;
};

// GoogleTest calls this to print a mismatch; counts stand in for the lines, which can be several
// read blocks long.
void PrintTo(const Lines& read, std::ostream* out) {
    *out << read.lines.size() << " lines, line number " << read.lineNumber
         << (read.failed ? ", failed" : "");
}

Lines ReadAll(offline::LineReader& reader) {
    Lines read;
    while (!reader.AtEnd()) {
        read.lines.emplace_back(reader.Next());
    }
    // A line asked for after the end must read as empty and count no line.
    read.lines.emplace_back(reader.Next());
    // Both are taken after the extra call above, so a line wrongly counted there shows up in the
    // comparison.
    read.failed = reader.Failed();
    read.lineNumber = reader.LineNumber();
    return read;
}

// The text as a stream that fails after failAfter bytes (or not at all).
FailingStream Source(const std::string& text, std::size_t failAfter) {
    // One past the end lets FailingBuffer serve the whole text and then report the end of file.
    // With failAfter equal to the size it throws there instead, as it tests for the failure first.
    return FailingStream(text, failAfter == kNoFailure ? text.size() + 1 : failAfter);
}

Lines FromStream(const std::string& text, std::size_t failAfter) {
    FailingStream in = Source(text, failAfter);
    offline::LineReader reader(in);
    return ReadAll(reader);
}

// The text as a read that fails after failAfter bytes leaves it in memory: every byte before.
offline::FileBytes BytesAsRead(const std::string& text, std::size_t failAfter) {
    offline::FileBytes bytes;
    bytes.size = std::min(text.size(), failAfter);
    // At least one byte is allocated, so an empty text still has a block behind it.
    bytes.data = offline::ByteBlock(
        static_cast<char*>(offline::AllocateLargeBlock(std::max<std::size_t>(bytes.size, 1))));
    std::copy_n(text.data(), bytes.size, bytes.data.get());
    // For a text of 8 bytes, failAfter 8 keeps all 8 bytes and still sets failed; kNoFailure keeps
    // them and leaves it false.
    bytes.failed = failAfter <= text.size();
    return bytes;
}

Lines FromMemory(const std::string& text, std::size_t failAfter) {
    // Owns the bytes the reader looks at, so it must live until ReadAll returns.
    const offline::FileBytes bytes = BytesAsRead(text, failAfter);
    offline::LineReader reader(bytes.View(), bytes.failed);
    return ReadAll(reader);
}

offline::ResultsFile
ResultsFromMemory(const std::string& text, std::size_t failAfter,
                  offline::ResultsReading reading = offline::ResultsReading::AsWritten) {
    const offline::FileBytes bytes = BytesAsRead(text, failAfter);
    offline::ResultsReader reader(bytes.View(), bytes.failed, reading);
    offline::ResultsFile file{
        reader.SystemName(), reader.TagFolder(), reader.TagFileName(), {}, {}};
    offline::ResultsItemView item;
    while (reader.Next(item)) {
        // Texts read from memory lie in the bytes, so the tree can keep them without a copy.
        const std::string_view all = bytes.View();
        EXPECT_TRUE(item.text.empty() || (item.text.data() >= all.data() &&
                                          item.text.data() + item.text.size() <= all.end()));
        // The text is copied because the block is freed when this function returns.
        file.items.push_back({item.kind, std::string(item.text), item.fileId});
    }
    // Read after the loop, since Next returns false both at the end and at a fault.
    file.error = reader.Error();
    return file;
}

offline::ResultsFile ResultsFromStream(const std::string& text, std::size_t failAfter) {
    FailingStream in = Source(text, failAfter);
    return offline::ReadResultsFile(in);
}

void ExpectSameResults(const std::string& text, std::size_t failAfter) {
    SCOPED_TRACE(failAfter == kNoFailure ? std::string("no failure")
                                         : "failing after byte " + std::to_string(failAfter));
    const auto expected = ResultsFromStream(text, failAfter);
    const auto read = ResultsFromMemory(text, failAfter);
    EXPECT_EQ(read.systemName, expected.systemName);
    EXPECT_EQ(read.tagFolder, expected.tagFolder);
    EXPECT_EQ(read.items, expected.items);
    EXPECT_EQ(read.error, expected.error);
}

// The four lines ResultsReader's constructor takes: two heading lines, the system name and the tag
// folder. Items start after them.
const std::string kHeading = "Keyword Quarrix Results\r\nSearch: ZIP\r\nVelmora BBS\r\nC:\\DL\r\n";

// Texts where the line rules meet: every line end, Ctrl-Z in and between lines, long lines.
const std::vector<std::string> kTrickyTexts = {
    "",
    "\r",
    "\n",
    "\x1A",
    "one\rtwo\r",
    "one\r\ntwo\r\n",
    "one\ntwo\r\n\nthree",
    "one\n\rtwo\r\r\n\r",
    "one\r\ntw\x1Ao\r\nthree\r\n",
    "one\r\x1A\ntwo",
    "one\r\n\x1A",
    std::string(300, 'x') + "\r\nshort\r\n" + std::string(256, 'y'),
    kHeading + "\x7F" + "Main\r\n\x80" + "Utils\r\n\x82" + "5\r\n title\r\n\x82" + "6\r\n",
    kHeading + "\x82" + "$1F\r\n\x1A title\r\n",
    kHeading + "\x80" + "Lib\r\n\x82 12 \r\n bad id\r\n",
};

TEST(BytesInMemory, ReadLinesAsTheStreamDoesWhereverAReadFails) {
    for (const std::string& text : kTrickyTexts) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(FromMemory(text, kNoFailure), FromStream(text, kNoFailure));
        // The upper bound is included: failing at the size means that every byte arrives and the
        // read then fails where the end would be.
        for (std::size_t failAfter = 0; failAfter <= text.size(); ++failAfter) {
            SCOPED_TRACE(failAfter);
            EXPECT_EQ(FromMemory(text, failAfter), FromStream(text, failAfter));
        }
    }
}

TEST(BytesInMemory, ReadLinesAcrossTheStreamsReadsAsTheStreamDoes) {
    // Lines that end, or are cut, where one read of the stream ends and the next begins.
    const std::size_t read = offline::kReadSize;
    // Counted from 0, the carriage return is byte read - 1 and its line feed byte read, so the
    // pair is split between two reads. The Ctrl-Z added below is byte 2 * read - 2, the second to
    // last of the second read.
    std::string text(read - 1, 'a');
    text += "\r\n";
    text += std::string(read - 3, 'b') + "\x1A";
    // The line of 20 d's starts at byte read - 8, so 8 of them end one read and 12 begin the next.
    const std::string crossing = std::string(read - 10, 'c') + "\r\n" + std::string(20, 'd');
    for (const std::string& big : {text, crossing, std::string(3 * read, 'e') + "\r\nlast"}) {
        EXPECT_EQ(FromMemory(big, kNoFailure), FromStream(big, kNoFailure));
        // In the first text, read - 1 cuts before the carriage return, read cuts between it and
        // the line feed, and read + 1 cuts right after the pair.
        for (std::size_t failAfter : {read - 2, read - 1, read, read + 1, 2 * read, 2 * read + 1}) {
            SCOPED_TRACE(failAfter);
            EXPECT_EQ(FromMemory(big, failAfter), FromStream(big, failAfter));
        }
    }
}

TEST(BytesInMemory, ReadResultsAsTheStreamDoesWhereverAReadFails) {
    std::vector<std::string> texts = kTrickyTexts;
    for (const auto& seed : std::filesystem::directory_iterator(RESULTS_READER_CORPUS)) {
        std::ifstream in(seed.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        ExpectSameResults(text, kNoFailure);
        for (std::size_t failAfter = 0; failAfter <= text.size(); ++failAfter) {
            ExpectSameResults(text, failAfter);
        }
    }
}

// Results files of random lines: every marker, ids good and bad, titles that begin with a
// marker, empty and long lines, every line end, now and then a Ctrl-Z.
std::string RandomResults(std::mt19937& random, bool lineFeedsOnly) {
    // Marker and text are separate literals because a hex escape takes in every hex digit after
    // it: \x8212 would be one escape, too big for a char.
    const std::vector<std::string> lines = {"\x7F"
                                            "Main",
                                            "\x80"
                                            "Utils",
                                            "\x82"
                                            "12",
                                            "\x82"
                                            "7",
                                            "\x82"
                                            "$1F",
                                            "\x82"
                                            "x1",
                                            " PKZ204G.EXE  202574  PKZip",
                                            "\x82"
                                            "title",
                                            "\x7F",
                                            "",
                                            "plain text",
                                            std::string(300, 'z'),
                                            "\x82" + std::string(260, '9'),
                                            "\x80"
                                            "\x82"};
    // Without a carriage return in the whole file, a Travelled reading takes LF as the line end;
    // the lines above hold none either.
    const std::vector<std::string> ends = lineFeedsOnly
                                              ? std::vector<std::string>{"\n"}
                                              : std::vector<std::string>{"\r\n", "\r", "\n"};
    std::uniform_int_distribution<std::size_t> line(0, lines.size() - 1);
    std::uniform_int_distribution<std::size_t> end(0, ends.size() - 1);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string text = lineFeedsOnly ? "h1\nh2\nsys\nC:\\DL\n" : kHeading;
    // 0 to 396 lines in steps of 4; with 0 the file is only its heading.
    const int count = percent(random) * 4;
    for (int at = 0; at < count; ++at) {
        text += lines[line(random)];
        if (percent(random) == 0) {
            text += "\x1A";
        }
        // The last line goes without its end about one time in five, so some files end in the
        // middle of a line, where a Travelled reading stops.
        if (at + 1 < count || percent(random) < 80) {
            text += ends[end(random)];
        }
    }
    return text;
}

// Splitting must not change what is read: the items and the error, with its line number, must
// equal those of one pass over the same bytes.
TEST(BytesInMemory, ResultsReadInPartsReadAsTheWholeFile) {
    std::vector<std::string> texts = kTrickyTexts;
    for (const auto& seed : std::filesystem::directory_iterator(RESULTS_READER_CORPUS)) {
        std::ifstream in(seed.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A fixed seed gives the same texts on each run, so a mismatch can be reproduced.
    std::mt19937 random(16);
    for (int made = 0; made < 400; ++made) {
        texts.push_back(RandomResults(random, made % 4 == 0));
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        for (const auto reading :
             {offline::ResultsReading::AsWritten, offline::ResultsReading::Travelled}) {
            for (const std::size_t failAfter : {kNoFailure, text.size() / 2, text.size()}) {
                const auto expected = ResultsFromMemory(text, failAfter, reading);
                // 40 is more than a short text has room for, so fewer parts than asked for are
                // covered too.
                for (const std::size_t count : {2u, 3u, 7u, 40u}) {
                    SCOPED_TRACE(count);
                    const offline::FileBytes bytes = BytesAsRead(text, failAfter);
                    const auto read =
                        offline::testing::ReadInParts(bytes.View(), bytes.failed, reading, count);
                    ASSERT_EQ(read.items, expected.items);
                    ASSERT_EQ(read.error, expected.error);
                }
            }
        }
    }
}

} // namespace
