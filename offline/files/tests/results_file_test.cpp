/*
 * Checks the results file in both directions: bytes to items through ReadResultsFile or
 * ResultsReader, and items to bytes through ResultsWriter. A file is four heading lines followed
 * by lines whose first byte tells their kind: 7F a conference, 80 a library, 82 a file number,
 * with the file's title on the next line. The tests append such lines to kHeading and compare the
 * result with items made by Conf, Lib and File. Where reading stops early, they also check the
 * error's line, counted from the start of the file, and that the items before it are kept.
 */
#include "failing_stream.hpp"
#include "files/results_file.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using offline::ItemKind;
using offline::ResultsItem;

const std::string kHeading =
    "Keyword Quarrix Results\r\nSearch: PKZIP\r\nVelmora BBS\r\nC:\\DL\r\n";

ResultsItem Conf(std::string text) {
    return {ItemKind::Conference, std::move(text), 0};
}
ResultsItem Lib(std::string text) {
    return {ItemKind::Library, std::move(text), 0};
}
ResultsItem File(std::int32_t id, std::string text) {
    return {ItemKind::File, std::move(text), id};
}

offline::ResultsFile Read(const std::string& text) {
    std::istringstream in(text);
    return offline::ReadResultsFile(in);
}

TEST(TagFileName, BuiltFromTheTagFolderLine) {
    EXPECT_EQ(offline::TagFileNameFor("C:\\DL"), "C:\\DL\\keyword.tag");
    EXPECT_EQ(offline::TagFileNameFor("C:\\DL\\"), "C:\\DL\\keyword.tag");
    EXPECT_EQ(offline::TagFileNameFor(""), "\\keyword.tag");
    // The folder and the 12 characters of "\keyword.tag" make 262, so the cut at 255 leaves only
    // "\keyw" of the file name.
    const std::string longFolder(250, 'd');
    EXPECT_EQ(offline::TagFileNameFor(longFolder), (longFolder + "\\keyword.tag").substr(0, 255));
}

TEST(ResultsReader, HeadingGivesSystemAndTagFile) {
    const auto file = Read(kHeading);
    EXPECT_EQ(file.systemName, "Velmora BBS");
    EXPECT_EQ(file.tagFolder, "C:\\DL");
    EXPECT_EQ(file.tagFileName, "C:\\DL\\keyword.tag");
    EXPECT_TRUE(file.items.empty());
    EXPECT_FALSE(file.error);
}

TEST(ResultsReader, MissingHeadingLinesReadEmpty) {
    const auto file = Read("one\r\ntwo\r\n");
    EXPECT_EQ(file.systemName, "");
    EXPECT_EQ(file.tagFileName, "\\keyword.tag");
    EXPECT_TRUE(file.items.empty());
}

TEST(ResultsReader, NestsItemsAndSkipsOtherLines) {
    // A hex escape takes in every hex digit that follows it, so "\x82" and "00123" must be
    // separate literals. The numbers also show what is accepted: leading zeros, a plus sign and
    // leading blanks.
    const auto file = Read(kHeading + "\x7F"
                                      "Main\r\n"
                                      "\x80"
                                      "Utilities\r\n"
                                      "\x81skipped\r\n"
                                      "\x83skipped\r\n"
                                      " blank\r\n"
                                      "letter\r\n"
                                      "\r\n"
                                      "\x82"
                                      "00123\r\n"
                                      " PKZ204G.EXE  PKZip 2.04g\r\n"
                                      "\x82+123\r\n"
                                      "\x7F"
                                      "starts like a conference\r\n"
                                      "\x82  -7\r\n"
                                      "X\r\n"
                                      "\x80"
                                      "Games\r\n"
                                      "\x82"
                                      "99\r\n");
    EXPECT_FALSE(file.error);
    // The line after a file number is its title whatever it starts with, and its first byte is
    // dropped. So the 7F line becomes a title and not a conference, "X" becomes an empty title,
    // and file 99, with no line after it, gets an empty one too.
    EXPECT_EQ(file.items, (std::vector<ResultsItem>{Conf("Main"), Lib("Utilities"),
                                                    File(123, "PKZ204G.EXE  PKZip 2.04g"),
                                                    File(123, "starts like a conference"),
                                                    File(-7, ""), Lib("Games"), File(99, "")}));
}

struct BadFileLine {
    const char* name;
    std::string rest;
};

void PrintTo(const BadFileLine& testCase, std::ostream* out) {
    *out << '"' << testCase.name << '"';
}

class ResultsReaderStops : public testing::TestWithParam<BadFileLine> {};

TEST_P(ResultsReaderStops, AtAFileLineThatIsNoInteger) {
    const auto file =
        Read(kHeading + "\x7F" + "Main\r\n\x80" + "Utils\r\n\x82" + "5\r\n t\r\n\x82" +
             GetParam().rest + "\r\n title\r\n\x82" + "6\r\n t\r\n");
    EXPECT_EQ(file.items, (std::vector<ResultsItem>{Conf("Main"), Lib("Utils"), File(5, "t")}));
    ASSERT_TRUE(file.error);
    EXPECT_EQ(file.error->message, "'" + GetParam().rest + "' is not a valid integer value");
    EXPECT_EQ(file.error->line, 9u);
    EXPECT_EQ(file.error->fault, offline::ReadFault::BadFileId);
    EXPECT_EQ(file.error->text, GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResultsReaderStops,
                         testing::Values(BadFileLine{"Empty", ""},
                                         BadFileLine{"TrailingBlank", "12 "},
                                         BadFileLine{"Letters", "abc"}),
                         [](const auto& info) { return info.param.name; });

TEST(ResultsReader, StreamsItemByItem) {
    std::istringstream in(kHeading + "\x7F" + "A\r\n\x80" + "B\r\n\x82" + "1\r\n one\r\n");
    offline::ResultsReader reader(in);
    ResultsItem item;
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item, Conf("A"));
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item, Lib("B"));
    ASSERT_TRUE(reader.Next(item));
    EXPECT_EQ(item, File(1, "one"));
    EXPECT_FALSE(reader.Next(item));
    // Next returns false at the end and on a fault alike; only Error tells which it was.
    EXPECT_FALSE(reader.Error());
}

TEST(ResultsReader, ReadFailureStopsWithTheRunTimeText) {
    const std::string text =
        kHeading + "\x7F" + "Main\r\n\x80" + "Utils\r\n\x82" + "5\r\n title\r\n";
    FailingStream in(text, kHeading.size() + 12);
    const auto file = offline::ReadResultsFile(in);
    EXPECT_EQ(file.items, (std::vector<ResultsItem>{Conf("Main")}));
    ASSERT_TRUE(file.error);
    EXPECT_EQ(file.error->message, "I/O error 5");
    EXPECT_EQ(file.error->line, 6u);
}

// A results file as it reached the caller's PC, read item by item from its bytes.
std::vector<ResultsItem> ReadTravelled(const std::string& bytes,
                                       std::optional<offline::ReadError>& error) {
    // The false says that reading the bytes themselves did not fail, so any error found comes from
    // their content.
    offline::ResultsReader reader(bytes, false, offline::ResultsReading::Travelled);
    std::vector<ResultsItem> items;
    ResultsItem item;
    while (reader.Next(item)) {
        items.push_back(item);
    }
    error = reader.Error();
    return items;
}

TEST(TravelledResults, CutInALineStopAtThatLineKeepingTheItemsBefore) {
    const std::string whole = kHeading + "\x7F" + "Main\r\n\x80" + "Utils\r\n\x82" + "5\r\n t\r\n";
    // The first case ends within a file number, where "10" may be the start of a longer one; the
    // second has its number whole but ends within the title. Neither file may be reported, since
    // half an item would pass for a real one.
    for (const auto& [bytes, line] : std::vector<std::pair<std::string, std::size_t>>{
             {whole + "\x82" + "10", 9}, {whole + "\x82" + "1056\r\n titl", 10}}) {
        std::optional<offline::ReadError> error;
        EXPECT_EQ(ReadTravelled(bytes, error),
                  (std::vector<ResultsItem>{Conf("Main"), Lib("Utils"), File(5, "t")}));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->fault, offline::ReadFault::CutShort);
        EXPECT_EQ(error->line, line);
    }
    // Read as the board wrote it, the same bytes are whole.
    EXPECT_FALSE(Read(whole + "\x82" + "10").error);
}

TEST(TravelledResults, WithoutCarriageReturnsReadByTheirLineFeeds) {
    std::string bytes = kHeading + "\x7F" + "Main\r\n\x80" + "Utils\r\n\x82" + "5\r\n t\r\n";
    // The heading must lose its carriage returns too, as a single one left anywhere would keep
    // line feeds from ending lines.
    std::erase(bytes, '\r');
    std::optional<offline::ReadError> error;
    EXPECT_EQ(ReadTravelled(bytes, error),
              (std::vector<ResultsItem>{Conf("Main"), Lib("Utils"), File(5, "t")}));
    EXPECT_FALSE(error);
}

TEST(ResultsWriter, WhatItWritesReadsBackWhole) {
    std::ostringstream out;
    offline::ResultsWriter writer(out, "Keyword Quarrix Results", "Search: ZIP", "Velmora BBS",
                                  "C:\\DL\\");
    // Longer than a line can hold. With its leading byte a line has 255 characters, so 254 of the
    // library's text remain; the title of the second file spends one of those on 7F and keeps 253
    // letters.
    const std::string longText(400, 'L');
    // A line end within a text would split the item in two, and the Ctrl-Z in the title below
    // would end the file for the reader, so the writer has to leave both out.
    writer.AddConference("Main\r\nBoard");
    writer.AddLibrary(longText);
    writer.AddFile(0, "PKZ204G.EXE 202574 03-11-93 PKZip\x1A 2.04g");
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written directly.
    writer.AddFile(-2147483647 - 1, "\x7F" + longText);
    writer.AddFile(2147483647, "");
    ASSERT_TRUE(writer.Good());

    const auto file = Read(out.str());
    EXPECT_EQ(file.systemName, "Velmora BBS");
    EXPECT_EQ(file.tagFileName, "C:\\DL\\keyword.tag");
    EXPECT_FALSE(file.error);
    EXPECT_EQ(file.items,
              (std::vector<ResultsItem>{Conf("MainBoard"), Lib(std::string(254, 'L')),
                                        File(0, "PKZ204G.EXE 202574 03-11-93 PKZip 2.04g"),
                                        File(-2147483647 - 1, "\x7F" + std::string(253, 'L')),
                                        File(2147483647, "")}));
}

TEST(ResultsWriter, EndsEveryLineWithCarriageReturnLineFeed) {
    std::ostringstream out;
    offline::ResultsWriter writer(out, "h1", "h2\n", "sys", "C:\\DL");
    writer.AddFile(12, "T");
    // The title goes out behind a blank, the byte that the reader drops again.
    EXPECT_EQ(out.str(), "h1\r\nh2\r\nsys\r\nC:\\DL\r\n\x82"
                         "12\r\n T\r\n");
}

} // namespace
