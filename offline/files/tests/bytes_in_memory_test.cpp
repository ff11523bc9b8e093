// A file read whole into memory must read exactly as the same file read from a stream: the
// same lines, the same items, the same error at the same line, whatever byte a read fails at.
#include "failing_stream.hpp"
#include "files/file_bytes.hpp"
#include "files/large_block.hpp"
#include "files/line_reader.hpp"
#include "files/results_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNoFailure = std::string::npos;

struct Lines {
    std::vector<std::string> lines;
    bool failed = false;
    std::size_t lineNumber = 0;

    bool operator==(const Lines&) const = default;
};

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
    read.failed = reader.Failed();
    read.lineNumber = reader.LineNumber();
    return read;
}

// The text as a stream that fails after failAfter bytes (or not at all).
FailingStream Source(const std::string& text, std::size_t failAfter) {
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
    bytes.data = offline::ByteBlock(
        static_cast<char*>(offline::AllocateLargeBlock(std::max<std::size_t>(bytes.size, 1))));
    std::copy_n(text.data(), bytes.size, bytes.data.get());
    bytes.failed = failAfter <= text.size();
    return bytes;
}

Lines FromMemory(const std::string& text, std::size_t failAfter) {
    const offline::FileBytes bytes = BytesAsRead(text, failAfter);
    offline::LineReader reader(bytes.View(), bytes.failed);
    return ReadAll(reader);
}

offline::ResultsFile ResultsFromMemory(const std::string& text, std::size_t failAfter) {
    const offline::FileBytes bytes = BytesAsRead(text, failAfter);
    offline::ResultsReader reader(bytes.View(), bytes.failed);
    offline::ResultsFile file{
        reader.SystemName(), reader.TagFolder(), reader.TagFileName(), {}, {}};
    offline::ResultsItemView item;
    while (reader.Next(item)) {
        // Texts read from memory lie in the bytes, so the tree can keep them without a copy.
        const std::string_view all = bytes.View();
        EXPECT_TRUE(item.text.empty() || (item.text.data() >= all.data() &&
                                          item.text.data() + item.text.size() <= all.end()));
        file.items.push_back({item.kind, std::string(item.text), item.fileId});
    }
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
        for (std::size_t failAfter = 0; failAfter <= text.size(); ++failAfter) {
            SCOPED_TRACE(failAfter);
            EXPECT_EQ(FromMemory(text, failAfter), FromStream(text, failAfter));
        }
    }
}

TEST(BytesInMemory, ReadLinesAcrossTheStreamsReadsAsTheStreamDoes) {
    // Lines that end, or are cut, where one read of the stream ends and the next begins.
    const std::size_t read = offline::kReadSize;
    std::string text(read - 1, 'a');
    text += "\r\n";
    text += std::string(read - 3, 'b') + "\x1A";
    const std::string crossing = std::string(read - 10, 'c') + "\r\n" + std::string(20, 'd');
    for (const std::string& big : {text, crossing, std::string(3 * read, 'e') + "\r\nlast"}) {
        EXPECT_EQ(FromMemory(big, kNoFailure), FromStream(big, kNoFailure));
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

} // namespace
