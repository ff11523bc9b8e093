/*
 * Checks ResultsDocument against real files: a test writes a results file and often a tag file
 * into a temporary folder, loads them, and compares the tree, the tag list, the count text and the
 * bytes that saving writes. The tag file has to be in place before the load, which reads both.
 * Files are named in two ways here: Tag() and StatusLines() take an index from 0 over the files
 * alone, while ToggleTag() takes a display number from 1 that also counts conferences, libraries
 * and status lines.
 */
#include "fixture_files.hpp"
#include "results_document.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using lorimax::ItemRef;
using lorimax::Level;
using lorimax::ResultsDocument;
using offline::TagPair;

// GoogleTest builds a new object of this class for each test, so no test sees another's folder or
// document.
class ResultsDocumentTest : public testing::Test {
  protected:
    // Writes the results file anew but leaves the tag file alone, so a test can prepare its tags
    // first or load twice.
    ResultsDocument::LoadOutcome Load(const std::vector<fixture::Line>& lines = fixture::kSample) {
        files_.WriteResults(lines);
        return document_.LoadResults(results_);
    }

    // Texts of the status lines under a file item.
    std::vector<std::string> StatusLines(std::uint32_t file) const {
        std::vector<std::string> lines;
        const auto& tree = document_.Tree();
        for (std::uint32_t row = 0; row < tree.StatusLineCount(file); ++row) {
            lines.emplace_back(tree.Text(ItemRef{Level::StatusLine, file, row}));
        }
        return lines;
    }

    // Declared first because the paths below are made from it. It is also destroyed last, so the
    // folder is removed only after the document is gone.
    fixture::Folder files_;
    const std::filesystem::path folder_ = files_.Path();
    const std::filesystem::path results_ = files_.ResultsFile();
    const std::filesystem::path tags_ = files_.TagFile();
    ResultsDocument document_;
};

TEST_F(ResultsDocumentTest, LoadsTreeAndNames) {
    const auto outcome = Load();
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(document_.SystemName(), "Velmora BBS");
    // The results file lies in the very folder its folder line names, so the path is the same
    // whether the line is followed or the tags go beside the results.
    EXPECT_EQ(document_.TagFile(), tags_);
#ifdef _WIN32
    EXPECT_FALSE(document_.TagFileBesideResults()); // a folder the caller's account owns
#else
    EXPECT_TRUE(document_.TagFileBesideResults()); // a folder outside the home folder
#endif
    // 2 conferences, 3 libraries and 6 files; no status lines, as nothing is tagged.
    EXPECT_EQ(document_.Tree().ItemCount(), 11u);
    EXPECT_EQ(document_.CountText(), "0 Files Tagged.  (0)");
}

TEST_F(ResultsDocumentTest, TagFileMatchesTheFirstFileOfEachId) {
    fixture::WriteBytes(tags_, fixture::kComments + "0\r\n7\r\n0\r\n12\r\n1\r\n99\r\n7\r\n");
    const auto outcome = Load();
    EXPECT_FALSE(outcome.error);
    // The first number counts the pairs in the tag list, the one in brackets those attached to a
    // file of these results. Id 99 is in no file, so 3 and 2.
    EXPECT_EQ(document_.CountText(), "3 Files Tagged.  (2)");
    EXPECT_EQ(outcome.matchedFiles, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(StatusLines(0), (std::vector<std::string>{"File Currently Tagged for Download."}));
    EXPECT_EQ(StatusLines(1), (std::vector<std::string>{"File was downloaded sucessfully."}));
    EXPECT_FALSE(document_.Tree().Tag(4).Tagged); // the later file with id 12
    EXPECT_EQ(document_.TagList(), (std::vector<TagPair>{{7, 0}, {12, 1}, {99, 7}}));
    EXPECT_EQ(document_.Tree().Number(ItemRef{Level::File, 1, 0}), 5u);

    ASSERT_EQ(document_.SaveTags(0), std::nullopt);
    // The pair with id 99 must survive a save although no file shows it.
    EXPECT_EQ(fixture::ReadBytes(tags_),
              fixture::kComments + "0\r\n7\r\n0\r\n12\r\n1\r\n99\r\n7\r\n");
}

TEST_F(ResultsDocumentTest, SameIdTwiceGivesOneFileTwoStatusLines) {
    fixture::WriteBytes(tags_, fixture::kComments + "0\r\n30\r\n0\r\n30\r\n3\r\n");
    Load();
    // The number in brackets counts attached pairs, not files: one file holds both.
    EXPECT_EQ(document_.CountText(), "2 Files Tagged.  (2)");
    EXPECT_EQ(StatusLines(3),
              (std::vector<std::string>{"File Currently Tagged for Download.",
                                        "Download would have exceeded your Files Ratio."}));
    // With several pairs the file's status is that of the last one, here 3.
    EXPECT_EQ(document_.Tree().Tag(3).Status, 3);
}

TEST_F(ResultsDocumentTest, RepeatedIdsAttachTheirPairsInTheOrderOfTheTagFile) {
    const std::string pairs = "12\r\n1\r\n7\r\n0\r\n12\r\n8\r\n30\r\n2\r\n12\r\nlots\r\n7\r\n5\r\n";
    fixture::WriteBytes(tags_, fixture::kComments + "0\r\n" + pairs);
    const auto outcome = Load();
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(outcome.matchedFiles, (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(StatusLines(0),
              (std::vector<std::string>{"File Currently Tagged for Download.",
                                        "You didn't have enough Bytes to download this file."}));
    EXPECT_EQ(StatusLines(1),
              (std::vector<std::string>{"File was downloaded sucessfully.", "8", "lots"}));
    EXPECT_EQ(StatusLines(3),
              (std::vector<std::string>{"You didn't have security to download this file."}));
    EXPECT_EQ(document_.Tree().Tag(0).Status, 5); // the last pair of the id
    // The last pair of id 12 has the status line "lots", which is no number and so counts as -1.
    EXPECT_EQ(document_.Tree().Tag(1).Status, -1);
    EXPECT_TRUE(StatusLines(4).empty()); // the later file with id 12
    EXPECT_EQ(document_.CountText(), "6 Files Tagged.  (6)");

    // Untagging takes the file's first line and the id's first pair.
    EXPECT_FALSE(document_.ToggleTag(document_.Tree().Number(ItemRef{Level::File, 1, 0})).tagged);
    // Only the pair 12/1 goes; the file's two other lines stay in their order.
    EXPECT_EQ(StatusLines(1), (std::vector<std::string>{"8", "lots"}));
    ASSERT_EQ(document_.SaveTags(0), std::nullopt);
    // A status line that was no number is saved as -1, so "lots" does not come back.
    EXPECT_EQ(fixture::ReadBytes(tags_),
              fixture::kComments + "0\r\n7\r\n0\r\n12\r\n8\r\n30\r\n2\r\n12\r\n-1\r\n7\r\n5\r\n");
}

TEST_F(ResultsDocumentTest, LargeResultsReadInPartsReadWhole) {
    // Over 32 MiB, so the file is read in parts side by side; some title crosses their bounds.
    const auto title = [](std::int32_t file) {
        // The fill letter changes from file to file, so a title joined to a piece of its neighbour
        // would not compare equal.
        return std::to_string(file) + std::string(240, static_cast<char>('a' + file % 26));
    };
    // The 240 fill letters alone come to 33,600,000 bytes, just above the 33,554,432 of 32 MiB. A
    // lower count may miss the size that is checked below.
    constexpr std::int32_t kFiles = 140000;
    std::vector<fixture::Line> lines = {{'C', "Main"}, {'L', "Big"}};
    for (std::int32_t file = 0; file < kFiles; ++file) {
        lines.push_back({'F', title(file), file});
    }
    // Only the last file is tagged, so the tag is found only if ids from the end of the file are
    // matched too.
    fixture::WriteTags(tags_, {{kFiles - 1, 1}});
    ASSERT_FALSE(Load(lines).error);
    ASSERT_GT(std::filesystem::file_size(results_), std::uintmax_t{32} << 20);
    const auto& tree = document_.Tree();
    ASSERT_EQ(tree.FileCount(), static_cast<std::uint32_t>(kFiles));
    for (std::int32_t file = 0; file < kFiles; ++file) {
        const auto index = static_cast<std::uint32_t>(file);
        ASSERT_EQ(tree.Text(ItemRef{Level::File, index, 0}), title(file));
        ASSERT_EQ(tree.Tag(index).FileId, file);
    }
    EXPECT_TRUE(tree.Tag(kFiles - 1).Tagged);

    // A bad line in the last part is named by its line in the whole file.
    std::ofstream(results_, std::ios::binary | std::ios::app) << "\x82"
                                                                 "bad\r\n";
    // 4 header lines, the conference, the library, two lines for each file (number and title),
    // then the bad line itself: 4 + 2 + 280000 + 1 = 280007.
    const std::size_t badLine = 4 + 2 + 2 * kFiles + 1;
    EXPECT_EQ(document_.LoadResults(results_).error,
              "Line " + std::to_string(badLine) + " of the results file \"" + results_.string() +
                  "\" should hold a file's number but holds \"bad\"; the files before that line "
                  "are shown.");
    EXPECT_EQ(document_.Tree().FileCount(), static_cast<std::uint32_t>(kFiles));
}

TEST_F(ResultsDocumentTest, StatusWithoutTextShowsItsLineAsRead) {
    fixture::WriteBytes(tags_, fixture::kComments + "0\r\n7\r\nlots\r\n15\r\n8\r\n");
    Load();
    EXPECT_TRUE(document_.Tree().Tag(0).Tagged);
    EXPECT_EQ(document_.Tree().Tag(0).Status, -1);
    EXPECT_EQ(StatusLines(0), (std::vector<std::string>{"lots"}));
    // 8 is a number without a text of its own, so it is shown as a number and, unlike "lots",
    // saved unchanged.
    EXPECT_EQ(StatusLines(2), (std::vector<std::string>{"8"}));
    ASSERT_EQ(document_.SaveTags(0), std::nullopt);
    EXPECT_EQ(fixture::ReadBytes(tags_), fixture::kComments + "0\r\n7\r\n-1\r\n15\r\n8\r\n");
}

TEST_F(ResultsDocumentTest, TaggingAppendsAndUntaggingRemovesTheFirstEntryOfTheId) {
    fixture::WriteBytes(tags_, fixture::kComments + "0\r\n15\r\n4\r\n99\r\n7\r\n");
    Load();
    // Nothing above this file has a status line yet, so it is still number 4.
    const auto tag = document_.ToggleTag(4); // file 12
    EXPECT_TRUE(tag.changed);
    EXPECT_TRUE(tag.tagged);
    EXPECT_EQ(document_.TagList(), (std::vector<TagPair>{{15, 4}, {99, 7}, {12, 0}}));
    EXPECT_EQ(document_.CountText(), "3 Files Tagged.  (2)");

    // This has to come before the next call: while file 12 is tagged, number 5 is its status line
    // and file 15 is number 6.
    EXPECT_TRUE(document_.ToggleTag(4).changed); // untag 12 again
    document_.ToggleTag(5);                      // untag 15, whose entry came from the tag file
    EXPECT_EQ(document_.Tree().Tag(2).Tagged, false);
    EXPECT_EQ(document_.TagList(), (std::vector<TagPair>{{99, 7}}));
    EXPECT_EQ(document_.CountText(), "1 File Tagged.  (0)");
    EXPECT_EQ(document_.Tree().StatusLineCount(2), 0u);
}

TEST_F(ResultsDocumentTest, TaggingSomethingOtherThanAFileChangesNothing) {
    Load();
    // In turn: no item, a conference, two libraries, and one past the last of the 11 items.
    for (std::size_t number : {0u, 1u, 2u, 6u, 12u}) {
        EXPECT_FALSE(document_.ToggleTag(number).changed) << number;
    }
    EXPECT_TRUE(document_.TagList().empty());
}

TEST_F(ResultsDocumentTest, BadFileLineStopsTheLoadKeepingWhatCameBefore) {
    fixture::WriteTags(tags_, {{7, 0}});
    fixture::WriteBytes(results_, "h1\r\nh2\r\nsys\r\n" + fixture::FolderLine(folder_) +
                                      "\r\n\x7F"
                                      "Main\r\n\x80"
                                      "Utils\r\n\x82"
                                      "7\r\n one\r\n\x82"
                                      "12 \r\n two\r\n");
    const auto outcome = document_.LoadResults(results_);
    EXPECT_EQ(outcome.error, "Line 9 of the results file \"" + results_.string() +
                                 "\" should hold a file's number but holds \"12 \"; the files "
                                 "before that line are shown.");
    // Main, Utils and the file with id 7. That id is in the tag file, yet a load that stops in the
    // results takes no tags, as the next checks show.
    EXPECT_EQ(document_.Tree().ItemCount(), 3u);
    EXPECT_TRUE(document_.TagList().empty());
    EXPECT_FALSE(document_.Tree().Tag(0).Tagged);
}

// Whether this process still holds the file open.
bool HeldOpen(const std::filesystem::path& path) {
    // Linux lists a process's open files here as links to their full names, so the path must be
    // absolute.
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, a descriptor that closes during the walk gives an empty path, which
        // matches nothing, instead of an exception.
        std::error_code gone;
        if (std::filesystem::read_symlink(descriptor.path(), gone) == path) {
            return true;
        }
    }
    return false;
}

TEST_F(ResultsDocumentTest, StoppedLoadReleasesTheResultsFile) {
    fixture::WriteBytes(results_, "h1\r\nh2\r\nsys\r\nC:\\DL\r\n\x82"
                                  "bad\r\n");
    // The load stops at the first line after the header, and leaving early must close the file
    // too.
    EXPECT_TRUE(document_.LoadResults(results_).error);
    EXPECT_FALSE(HeldOpen(results_));
}

TEST_F(ResultsDocumentTest, FilesThatCannotBeReadAreNamed) {
    EXPECT_EQ(document_.LoadResults(folder_ / "MISSING.KQR").error,
              "The results file \"" + (folder_ / "MISSING.KQR").string() + "\" was not found.");
    EXPECT_EQ(document_.LoadResults(folder_).error,
              "\"" + folder_.string() + "\" is a folder, not a results file.");
    // A folder under the tag file's name makes reading the tags fail while the results themselves
    // are fine, so the error comes with the whole tree.
    std::filesystem::create_directory(tags_);
    EXPECT_EQ(Load().error, "\"" + tags_.string() +
                                "\" is a folder, not a tag file. Saving is off so that no tags "
                                "are lost.");
    EXPECT_EQ(document_.Tree().ItemCount(), 11u);
}

// Windows' ANSI code page holds neither Greek nor Japanese on a Western PC: a name from the
// open dialog is taken and shown whole, never through that code page.
TEST_F(ResultsDocumentTest, NamesBeyondTheCodePageOpenAndAreShownWhole) {
    const QString folder =
        QString::fromStdString(lorimax::PathText(folder_)) + QString::fromUtf8("/Ωμέγα 東京");
    const auto results = lorimax::PathOf(folder + QStringLiteral("/RESULTS.KQR"));
    std::filesystem::create_directory(results.parent_path());
    fixture::WriteResults(results, "C:\\DL", fixture::kSample);
    EXPECT_EQ(document_.LoadResults(results).error, std::nullopt);
    EXPECT_EQ(document_.Tree().ItemCount(), 11u);
    const auto missing = lorimax::PathOf(folder + QStringLiteral("/MISSING.KQR"));
    const std::string shown = lorimax::PathText(missing);
    // Checked apart from the message below, which is built from the same text and would still
    // match if both had lost the letters.
    EXPECT_NE(shown.find("Ωμέγα 東京"), std::string::npos);
    EXPECT_EQ(document_.LoadResults(missing).error,
              "The results file \"" + shown + "\" was not found.");
}

TEST_F(ResultsDocumentTest, FourLineResultsGiveAnEmptyTreeAndCountTheTags) {
    fixture::WriteTags(tags_, {{7, 1}, {8, 2}});
    // The empty list replaces the sample, so only the four header lines are written. Both pairs
    // are counted, but there is no file to attach them to.
    const auto outcome = Load({});
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(document_.Tree().ItemCount(), 0u);
    EXPECT_EQ(document_.CountText(), "2 Files Tagged.  (0)");
}

TEST_F(ResultsDocumentTest, TagFolderWithOrWithoutBackslashNamesTheSameFile) {
    fixture::WriteTags(tags_, {{40, 6}});
    for (const std::string& folderLine :
         {fixture::FolderLine(folder_), fixture::FolderLine(folder_) + "\\"}) {
        fixture::WriteResults(results_, folderLine, fixture::kSample);
        document_.LoadResults(results_);
        EXPECT_EQ(document_.TagFile(), tags_);
        // The count shows that the tag file was read and matched, not merely named.
        EXPECT_EQ(document_.CountText(), "1 File Tagged.  (1)");
    }
}

TEST_F(ResultsDocumentTest, NewLoadReplacesEverything) {
    fixture::WriteTags(tags_, {{7, 1}});
    Load();
    // With file 0 tagged, number 5 is the file with id 12. The new pair is never saved, so the
    // second load must drop it along with the pair that came from the removed tag file.
    document_.ToggleTag(5);
    std::filesystem::remove(tags_);
    Load();
    EXPECT_TRUE(document_.TagList().empty());
    EXPECT_EQ(document_.CountText(), "0 Files Tagged.  (0)");
    EXPECT_EQ(document_.Tree().ItemCount(), 11u);
}

} // namespace
