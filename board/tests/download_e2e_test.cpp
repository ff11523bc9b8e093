// Single downloads and tagged runs through the real plug-in.

#include "end_to_end.hpp"
#include "site/board_builder.hpp"
#include "test_caller.hpp"

#include <files/tag_file.hpp>
#include <fstream>
#include <gtest/gtest.h>

namespace board {
namespace {

// Sets up accounts and tag files, lets a call run, then compares what the board's database, the
// caller's folder and the transcript say. The helpers open the site anew for each question, so
// they read what the call has stored and not an earlier view.
class DownloadTest : public EndToEnd {
  protected:
    // The first file, by id, whose row meets an SQL condition of the test's.
    FileRow file_where(const std::string& condition, const std::string& order = "ID") {
        BoardSite site = open_site();
        // The condition goes into the SQL as it is, so it must come from the test itself. With
        // LIMIT 1 the order picks the file: "Size" gives the smallest match and "Size DESC" the
        // largest.
        Statement s = site.database().prepare(
            ("SELECT ID FROM File WHERE " + condition + " ORDER BY " + order + " LIMIT 1").c_str());
        EXPECT_TRUE(s.step()) << condition;
        return *site.board().file(static_cast<int32_t>(s.integer(0)));
    }

    Account account_of(const std::string& login) {
        return open_site().callers().find(login)->account;
    }
    int64_t downloads_of(const std::string& login) {
        BoardSite site = open_site();
        return site.callers().download_count(site.callers().find(login)->id);
    }

    void add(const std::string& login, Account account, std::vector<std::string> terms) {
        BoardSite site = open_site();
        add_caller(site.paths(), site.callers(), test_caller(login, account, std::move(terms)));
    }

    std::filesystem::path tag_file(const std::string& login) {
        return std::filesystem::path(caller_folder(login)) / "keyword.tag";
    }

    std::vector<offline::TagPair> tags_of(const std::string& login) {
        std::ifstream in(tag_file(login), std::ios::binary);
        return offline::ReadTagFile(in).pairs;
    }

    // Compares the name and the size, not the content. The record's name may carry a DOS folder,
    // while the copy has the base name alone.
    bool downloaded(const std::string& login, const FileRow& f) {
        std::filesystem::path copy =
            std::filesystem::path(caller_folder(login)) / "downloads" / *dos_base_name(f.name);
        return std::filesystem::exists(copy) &&
               std::filesystem::file_size(copy) == static_cast<uintmax_t>(f.size);
    }

    // Each file found by a search of its name, then downloaded: the board
    // sends only files offered in the call.
    static std::string script_of(const std::vector<FileRow>& downloads) {
        std::string script;
        for (const FileRow& f : downloads) {
            // The search word is the base name up to its first dot, so a file 100 named PAID.ZIP
            // gives "search PAID" and then "download 100". A name without a dot is used whole.
            std::string name = *dos_base_name(f.name);
            script += "search " + name.substr(0, name.find('.')) + "\ndownload " +
                      std::to_string(f.id) + "\n";
        }
        return script + "quit\n";
    }

    // Paid files of the open libraries, so a tagged run reaches the account rules.
    static constexpr const char* open_paid = "Free = 0 AND LibID IN (10, 11, 12, 20, 30)";
};

TEST_F(DownloadTest, ASingleDownloadIsRefusedForEachReason) {
    FileRow small = file_where(std::string(open_paid) + " AND Price = 0 AND Size < 30000");
    // Despite its name this is the next matching file by id, not one of lesser size; the id
    // condition just makes sure it is a different file. The same goes for bigger below.
    FileRow smaller =
        file_where(std::string(open_paid) + " AND Price = 0 AND Size < 30000 AND ID > " +
                   std::to_string(small.id));
    // A size above 80000 breaks carol's remaining 40000 bytes at once. Two such files come to more
    // than 160000, so alice's 150000 cannot cover both.
    FileRow big = file_where(std::string(open_paid) + " AND Price = 0 AND Size > 80000");
    FileRow bigger =
        file_where(std::string(open_paid) + " AND Price = 0 AND Size > 80000 AND ID > " +
                   std::to_string(big.id));
    FileRow priced = file_where(std::string(open_paid) + " AND Price > 0");
    struct Case {
        const char* login;
        std::vector<FileRow> downloads;
        const char* refusal;
    };
    const Case cases[] = {
        // files ratio 3, 2 uploaded, 5 downloaded: one more file, then no more
        {"bob", {small, smaller}, "Download would have exceeded your Files Ratio."},
        // bytes ratio 10, 10000 up and 60000 down: 40000 bytes left
        {"carol", {big}, "Download would have exceeded your Bytes Ratio."},
        // 150000 bytes allowed
        {"alice", {big, bigger}, "You didn't have enough Bytes to download this file."},
        // no credit
        {"guest", {priced}, "You didn't have enough Credit to download this file."},
    };
    for (const Case& c : cases) {
        Account before = account_of(c.login);
        std::string transcript = call(c.login, script_of(c.downloads));
        EXPECT_NE(transcript.find(c.refusal), std::string::npos) << transcript;
        // Only the downloads before the refusal are charged.
        EXPECT_EQ(downloads_of(c.login), int64_t(c.downloads.size()) - 1) << c.login;
        EXPECT_EQ(account_of(c.login).files_downloaded,
                  before.files_downloaded + int64_t(c.downloads.size()) - 1);
    }
    EXPECT_TRUE(downloaded("bob", small));
    EXPECT_TRUE(downloaded("alice", big));
    EXPECT_FALSE(downloaded("alice", bigger));
    // Slot 1 holds alice's 150000 bytes, and just the file that was sent is taken from it.
    EXPECT_EQ(account_of("alice").byte_allowance[1], 150000 - big.size);
}

TEST_F(DownloadTest, AFileMissingFromItsFolderIsNotCharged) {
    // In SQL the pattern is '%\%', and SQLite's LIKE has no escape character by default, so it
    // matches a backslash. Names without one carry no folder and can be joined to the library's
    // path below.
    FileRow f = file_where(std::string(open_paid) + " AND Price = 0 AND Name NOT LIKE '%\\%'");
    BoardSite site = open_site();
    auto library = site.board().library(f.lib_id);
    std::filesystem::remove(*paths.on_disk(library->path) / f.name);
    Account before = account_of("alice");
    std::string transcript = call("alice", script_of({f}));
    EXPECT_NE(transcript.find("missing from its library's folder"), std::string::npos)
        << transcript;
    EXPECT_EQ(account_of("alice"), before);
    // The account is untouched, yet the failed attempt leaves one entry in the history, unlike a
    // refusal by the account rules above.
    EXPECT_EQ(downloads_of("alice"), 1);
}

TEST_F(DownloadTest, ATaggedRunAnswersEveryFileAndChargesTheAccount) {
    FileRow paid = file_where(std::string(open_paid) + " AND Price = 25", "Size");
    FileRow too_dear = file_where(
        std::string(open_paid) + " AND Price = 25 AND ID <> " + std::to_string(paid.id), "Size");
    FileRow first_big = file_where(std::string(open_paid) + " AND Price = 0", "Size DESC");
    FileRow second_big = file_where(std::string(open_paid) + " AND Price = 0 AND ID <> " +
                                        std::to_string(first_big.id),
                                    "Size DESC");
    FileRow sysop_only = file_where("LibID = 40");
    FileRow fetched_before = file_where(std::string(open_paid) + " AND Price = 0", "Size");
    Account account;
    // The allowance is one byte too small for the three paid files together. After paid and
    // first_big, second_big.size - 1 bytes are left, so second_big is refused by the narrowest
    // margin.
    account.byte_allowance = {KW_NO_LIMIT, KW_NO_LIMIT,
                              paid.size + first_big.size + second_big.size - 1};
    // The first file at 25 leaves 5 of the 30 credits, too few for the second one at 25. The big
    // files have price 0, so credit plays no part in their answers.
    account.credit = 30;
    add("dora", account, {"MEMBER"});
    std::vector<offline::TagPair> tags = {
        {paid.id, 0}, {too_dear.id, 0},   {first_big.id, 0},     {second_big.id, 3},
        {99999, 0},   {sysop_only.id, 0}, {fetched_before.id, 1}};
    // SaveTagFile returns something that tests true on failure, so false here means that the file
    // was written.
    ASSERT_FALSE(offline::SaveTagFile(tag_file("dora"), 0, tags));

    std::string transcript = call("dora", "", "-T");

    std::vector<offline::TagPair> expected = {
        {paid.id, KW_TAG_DOWNLOADED},          {too_dear.id, KW_TAG_NO_CREDIT},
        {first_big.id, KW_TAG_DOWNLOADED},     {second_big.id, KW_TAG_NO_BYTES},
        {99999, KW_TAG_NO_SUCH_FILE},          {sysop_only.id, KW_TAG_NO_SECURITY},
        {fetched_before.id, KW_TAG_DOWNLOADED}};
    // The answers keep the order of the tags. The file already marked 1 stays marked as downloaded
    // without being fetched again, which the missing copy below confirms.
    EXPECT_EQ(tags_of("dora"), expected);
    // The four are too_dear, second_big, the unknown id 99999 and sysop_only; fetched_before does
    // not count as a failure.
    EXPECT_NE(transcript.find("4 files were not downloaded.\nPlease run the Offline Vantrel to "
                              "find out why."),
              std::string::npos)
        << transcript;
    Account after = account_of("dora");
    EXPECT_EQ(after.files_downloaded, 2);
    EXPECT_EQ(after.bytes_downloaded, paid.size + first_big.size);
    EXPECT_EQ(after.byte_allowance[2], second_big.size - 1);
    EXPECT_EQ(after.credit, 5);
    EXPECT_TRUE(downloaded("dora", paid));
    EXPECT_TRUE(downloaded("dora", first_big));
    EXPECT_FALSE(downloaded("dora", fetched_before));
    // Files refused in a tagged run leave no entry in the history, so it matches the two files
    // charged.
    EXPECT_EQ(downloads_of("dora"), 2);
}

TEST_F(DownloadTest, ATaggedFileTheBoardCouldNotSendIsNotMarkedDownloaded) {
    FileRow gone = file_where(std::string(open_paid) + " AND Price = 0 AND Name NOT LIKE '%\\%'");
    FileRow there = file_where(std::string(open_paid) + " AND Price = 0 AND Name NOT LIKE '%\\%' " +
                               "AND ID <> " + std::to_string(gone.id));
    BoardSite site = open_site();
    // Just the file on disk goes; its record stays, so the board finds out when it tries to copy.
    std::filesystem::remove(*paths.on_disk(site.board().library(gone.lib_id)->path) / gone.name);
    std::vector<offline::TagPair> tags = {{gone.id, 0}, {there.id, 0}};
    ASSERT_FALSE(
        offline::SaveTagFile(tag_file("sysop"), offline::kTagFlagDeleteWhenAllDownloaded, tags));

    std::string transcript = call("sysop", "", "-T");

    std::vector<offline::TagPair> expected = {{gone.id, KW_TAG_NO_SUCH_FILE},
                                              {there.id, KW_TAG_DOWNLOADED}};
    // The tag file asks to be deleted once everything is downloaded. One file failed, so it must
    // still be there, with the new statuses in it.
    EXPECT_EQ(tags_of("sysop"), expected) << transcript;
    EXPECT_NE(transcript.find("File " + std::to_string(gone.id) +
                              ": File no longer exists on the system."),
              std::string::npos)
        << transcript;
    EXPECT_EQ(account_of("sysop").files_downloaded, 1);
    EXPECT_TRUE(downloaded("sysop", there));
}

TEST_F(DownloadTest, TheCallerMayPutOffATaggedRun) {
    FileRow f = file_where(std::string(open_paid) + " AND Price = 0");
    std::vector<offline::TagPair> tags = {{f.id, 0}};
    ASSERT_FALSE(offline::SaveTagFile(tag_file("alice"), offline::kTagFlagPromptAtLogon, tags));
    std::string before = ReadWhole(tag_file("alice"));
    std::string transcript = call("alice", "answer no\n", "-T");
    EXPECT_NE(transcript.find("Do you want to download your tagged files now? no"),
              std::string::npos)
        << transcript;
    // Putting off the run must not rewrite the tag file at all, so the bytes are compared and not
    // just the pairs. The tags are then still there for a later call.
    EXPECT_EQ(ReadWhole(tag_file("alice")), before);
    EXPECT_EQ(downloads_of("alice"), 0);
}

TEST_F(DownloadTest, ATagFileAllDownloadedGoesWhenTheCallerAskedSo) {
    FileRow f = file_where(std::string(open_paid) + " AND Price = 0", "Size");
    std::vector<offline::TagPair> tags = {{f.id, 0}};
    // Both flags are set: the first brings up the question that "answer yes" replies to, the
    // second has the tag file removed after a run with no failures.
    ASSERT_FALSE(offline::SaveTagFile(
        tag_file("sysop"),
        offline::kTagFlagPromptAtLogon | offline::kTagFlagDeleteWhenAllDownloaded, tags));
    std::string transcript = call("sysop", "answer yes\n", "-T");
    EXPECT_FALSE(std::filesystem::exists(tag_file("sysop"))) << transcript;
    EXPECT_EQ(transcript.find("not downloaded."), std::string::npos) << transcript;
    EXPECT_TRUE(downloaded("sysop", f));
}

} // namespace
} // namespace board
