// What the board hands out, through kwboard as built: only files the caller
// was offered in the call, once each, from inside the board's drives, at the
// size of their record, and only records the plug-in can hold.

#include "kwboard_runs.hpp"

#include <algorithm>

namespace board {
namespace {

class Offer : public KwboardRuns {
  protected:
    // Compares base names only, so the folders in f.name play no part; f must be a file whose name
    // has a base name.
    bool in_downloads(const std::string& login, const FileRow& f) {
        auto names = files_in_downloads(login);
        return std::find(names.begin(), names.end(), *dos_base_name(f.name)) != names.end();
    }
    // A call of the plug-in that takes more than it is given.
    KwboardEnd greedy_call(const std::string& login, const std::string& takes, bool tagged) {
        std::vector<std::string> more;
        if (tagged) {
            more.push_back("--tagged");
        }
        // The plug-in is swapped for one that asks for the IDs in GREEDY_TAKES, joined by commas,
        // so what it gets rests on the board alone.
        return kwboard(
            with_option(call_arguments(login, "", more), "--plugin", KWBOARD_GREEDY_PLUGIN),
            {"GREEDY_TAKES=" + takes});
    }
};

TEST_F(Offer, ASizeTheRecordCannotHoldIsRefusedAtTheDoor) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0 AND Free = 0", "Size");
    // Above 2147483647, the most a signed 32-bit size can hold; cut to 32 bits it would show as
    // 3000000000 - 4294967296 = -1294967296, the number looked for below.
    sql("UPDATE File SET Size = 3000000000 WHERE ID = " + std::to_string(f.id));
    Account before = account_of("alice");

    KwboardEnd run = call("alice", "search " + stem_of(f) + "\nshow " + std::to_string(f.id) +
                                       "\ndownload " + std::to_string(f.id) + "\nquit\n");
    EXPECT_FALSE(contains(run.output, "-1294967296")) << run.all();
    EXPECT_FALSE(
        contains(ReadWhole(caller_folder("alice") / "KEYWORD.KQR"), "\x82" + std::to_string(f.id)));
    EXPECT_EQ(account_of("alice"), before) << run.all();

    // The same file by the other way, as a tag: it must come back marked as no such file, with the
    // account unchanged and no copy recorded.
    save_tags("alice", 0, {{f.id, KW_TAG_TAGGED}});
    KwboardEnd tagged = call("alice", "", {"--tagged"});
    EXPECT_EQ(tags_of("alice"), (std::vector<offline::TagPair>{{f.id, KW_TAG_NO_SUCH_FILE}}))
        << tagged.all();
    EXPECT_EQ(account_of("alice"), before) << tagged.all();
    EXPECT_EQ(copies_recorded("alice"), 0);
}

TEST_F(Offer, ADownloadByNumberIsOnlyOfAFileOfferedInTheCall) {
    // A file of the library only registered callers may download.
    FileRow registered = file_where("LibID = 13 AND Price = 0 AND Name NOT LIKE '%\\%'");
    std::string id = std::to_string(registered.id);
    add_caller("member", Account{}, {"MEMBER"});
    // Three ways to ask: the bare number, the number after a show, and the script that fetches a
    // file. None may turn the file into an offered one for this caller, so each must leave no
    // copy.
    for (const std::string& script :
         {"download " + id + "\nquit\n", "show " + id + "\ndownload " + id + "\nquit\n",
          fetch_script(registered)}) {
        KwboardEnd run = call("member", script);
        EXPECT_TRUE(contains(run.output, "not among the files offered to you")) << run.all();
        EXPECT_EQ(copies_recorded("member"), 0) << script;
        EXPECT_FALSE(in_downloads("member", registered)) << script;
    }

    add_caller("registered");
    // Now a caller whose search does offer the file: the first download sends it, the second in
    // the same call is answered with "already", and one copy is recorded.
    KwboardEnd run = call("registered", "search " + stem_of(registered) + "\ndownload " + id +
                                            "\ndownload " + id + "\nquit\n");
    EXPECT_TRUE(contains(run.output, "Sent " + *dos_base_name(registered.name))) << run.all();
    EXPECT_TRUE(contains(run.output, "already")) << run.all();
    EXPECT_EQ(copies_recorded("registered"), 1);
}

TEST_F(Offer, ThePlugInGetsOnlyTheFilesTheCallerWasOffered) {
    FileRow a = file_where(std::string(open_library) + " AND Price = 0", "Size");
    FileRow b = file_where(
        std::string(open_library) + " AND Price = 0 AND ID <> " + std::to_string(a.id), "Size");
    std::string takes = std::to_string(a.id) + "," + std::to_string(b.id);

    // Nothing was searched for or tagged in this call, so both IDs are refused, with an error for
    // each.
    KwboardEnd plain = greedy_call("sysop", takes, false);
    EXPECT_FALSE(contains(plain.output, "Sent ")) << plain.all();
    for (const FileRow* f : {&a, &b}) {
        EXPECT_TRUE(contains(plain.errors, "service 291 for file " + std::to_string(f->id)))
            << plain.all();
    }
    EXPECT_EQ(copies_recorded("sysop"), 0);
    EXPECT_TRUE(files_in_downloads("sysop").empty());

    // Tagged, the file relayed may be taken, once.
    save_tags("sysop", 0, {{a.id, KW_TAG_TAGGED}});
    // GREEDY_TAKES names only b, while a comes from the tags. One copy of a is recorded; its
    // second taking and the taking of b are both refused.
    KwboardEnd tagged = greedy_call("sysop", std::to_string(b.id), true);
    EXPECT_EQ(copies_recorded("sysop"), 1) << tagged.all();
    EXPECT_TRUE(in_downloads("sysop", a));
    EXPECT_FALSE(in_downloads("sysop", b));
    EXPECT_TRUE(
        contains(tagged.errors, "service 291 for file " + std::to_string(a.id) + " a second time"))
        << tagged.all();
    EXPECT_TRUE(contains(tagged.errors, "service 291 for file " + std::to_string(b.id)))
        << tagged.all();
    EXPECT_EQ(tags_of("sysop"), (std::vector<offline::TagPair>{{a.id, KW_TAG_DOWNLOADED}}));
}

TEST_F(Offer, AFileIsSentFromInsideTheDrivesAtTheSizeOfItsRecord) {
    std::filesystem::path outside = folder.path() / "outside";
    std::filesystem::create_directories(outside);
    struct Case {
        int32_t library;
        const char* reason; // none: sent
    };
    const Case cases[] = {
        {10, "outside the board's drives"}, // the library's folder is a link out
        {11, "outside the board's drives"}, // the file is a link out
        {12, "on disk"},                    // the file is not the size of its record
        {20, nullptr},                      // the library's folder is a link within the drives
    };
    for (const Case& c : cases) {
        FileRow f = file_where("LibID = " + std::to_string(c.library) +
                               " AND Price = 0 AND Name NOT LIKE '%\\%'");
        std::filesystem::path library = library_folder(f);
        std::filesystem::path file = on_disk(f);
        switch (c.library) {
        case 10:
            // The folder moves out and a link takes its old name, so the path still reads as
            // inside the drives; only following the link shows where it ends.
            std::filesystem::rename(library, outside / "UTIL");
            std::filesystem::create_directory_symlink(outside / "UTIL", library);
            break;
        case 11:
            // Here the folder is real and the file alone is a link, so checking the folder would
            // not be enough.
            std::filesystem::rename(file, outside / file.filename());
            std::filesystem::create_symlink(outside / file.filename(), file);
            break;
        case 12:
            // The path is in order and only the length differs: a record of 1000 bytes meets a
            // file of 500.
            std::filesystem::resize_file(file, static_cast<uintmax_t>(f.size / 2));
            break;
        default:
            // The link ends within the drives, so this file must be sent: the rule is about where
            // a path ends, not about links as such.
            std::filesystem::rename(library, paths.drives / "C" / "ELSEWHERE");
            std::filesystem::create_directory_symlink(paths.drives / "C" / "ELSEWHERE", library);
        }
        // The cases share one login, and one of them does record a copy, so the count is compared
        // with the one before the call.
        int64_t copies = copies_recorded("sysop");
        KwboardEnd run = call("sysop", fetch_script(f));
        SCOPED_TRACE(std::to_string(c.library) + "\n" + run.all());
        if (c.reason) {
            EXPECT_TRUE(contains(run.output, c.reason));
            EXPECT_EQ(copies_recorded("sysop"), copies);
            EXPECT_FALSE(in_downloads("sysop", f));
        } else {
            EXPECT_TRUE(contains(run.output, "Sent "));
            EXPECT_EQ(copies_recorded("sysop"), copies + 1);
            EXPECT_TRUE(in_downloads("sysop", f));
        }
    }
}

} // namespace
} // namespace board
