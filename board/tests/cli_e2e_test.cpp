// kwboard as its users run it: exit codes and messages.

#include "shell_command.hpp"
#include "site/board_site.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

using Outcome = ShellOutcome;

// The shell gets both strings joined as one line, so an argument may carry redirection, && or
// $(...), and a value with spaces or backslashes needs its own quotes. The program may be more
// than a path: the tests pass "env -u NAME ... kwboard" here to set the environment for one run.
Outcome kwboard(const std::string& arguments, const std::string& program = KWBOARD_PROGRAM) {
    return run_shell(program + " " + arguments);
}

// GoogleTest builds a new fixture for each test, so no test sees another's board or scripts. The
// board's folder is just a path until a test runs create, which is why the tests that need a board
// begin with it.
class Cli : public ::testing::Test {
  protected:
    std::string board() const { return (folder.path() / "board").string(); }
    // Each call writes a new numbered file, script1.txt first, and returns its path. A table of
    // cases can thus call it many times before the first command runs, without one script
    // overwriting another.
    std::string script(const std::string& text) {
        std::filesystem::path file =
            folder.path() / ("script" + std::to_string(++scripts) + ".txt");
        WriteWhole(file, text);
        return file.string();
    }
    // Option and value in one string, pasted unquoted into the command line: the shell splits them
    // into two arguments.
    std::string plugin = std::string("--plugin ") + KWBOARD_PLUGIN_FILE;
    TempFolder folder;
    int scripts = 0;
};

// Each step is a process of its own, so whatever one leaves for the next, results, tags and
// download notes, has to be on disk. The order matters: tag needs the results of a search, and the
// tagged call needs the tags.
TEST_F(Cli, TheMainJobRunsFromCreateToTaggedCall) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    Outcome search =
        kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                script("search modem\nquit\n") + " --now '1996-04-07 20:19'");
    ASSERT_EQ(search.exit_code, 0) << search.output;
    // The count belongs to the sample board as alice sees it; a change to the sample's files or to
    // her access changes it.
    EXPECT_NE(search.output.find("27 files found."), std::string::npos) << search.output;
    Outcome tree = kwboard("results --board " + board() + " --caller alice");
    ASSERT_EQ(tree.exit_code, 0) << tree.output;
    // One string with its line breaks checks the nesting as well as the names: conference, then
    // library two spaces in, then file number four spaces in.
    EXPECT_NE(tree.output.find("+ Main Board\n  + General Utilities\n    1002  TIMSET54.ARJ"),
              std::string::npos)
        << tree.output;
    EXPECT_NE(tree.output.find("(tag file " + board() + "/callers/alice/keyword.tag)"),
              std::string::npos)
        << tree.output;
    Outcome tag = kwboard("tag --board " + board() + " --caller alice --file 1002 --file 1051");
    ASSERT_EQ(tag.exit_code, 0) << tag.output;
    // The script is empty, so the download reported below can come from --tagged alone and not
    // from a script line. The quotes around the --now value keep its date and time one argument.
    Outcome tagged =
        kwboard("call --board " + board() + " " + plugin + " --caller alice --tagged --script " +
                script("") + " --now '1996-04-08 09:00'");
    ASSERT_EQ(tagged.exit_code, 0) << tagged.output;
    // The message is compared letter by letter, spelling included, so this text and the one in the
    // results below must stay as the program prints them.
    EXPECT_NE(tagged.output.find("File 1002: File was downloaded sucessfully."), std::string::npos)
        << tagged.output;
    // The first tagged file was checked in the call's own output; the second is checked here,
    // through a later process, which shows that the note on a download is kept with the results
    // after the call ends.
    Outcome after = kwboard("results --board " + board() + " --caller alice");
    EXPECT_NE(after.output.find("1051  ZMODEM83.ZIP     14500  01 Feb 1994  DSZ Zmodem 8.3 - file "
                                "transfer protocol\n          [File was downloaded sucessfully.]"),
              std::string::npos)
        << after.output;
}

TEST_F(Cli, ErrorsAreNamedWithANonZeroExit) {
    // The message is a part of the output to look for, not the whole of it, so a case can name
    // just the words that tell its error from the others.
    struct Case {
        std::string arguments;
        std::string message;
    };
    // One board serves the whole table, so a case must not leave anything behind that a later one
    // trips over. The three attempts to add eve rely on this: if one succeeded, the next would
    // fail for a taken login instead of its folder.
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    const Case cases[] = {
        {"create --sample --board " + board(), "a board exists already"},
        {"call --board " + (folder.path() / "none").string() + " " + plugin + " --caller alice",
         "no board database at " + (folder.path() / "none" / "board.db").string() +
             " (kwboard create --board FOLDER makes a board)"},
        {"call --board " + board() + " " + plugin + " --caller nobody --script " + script("quit\n"),
         "no caller \"nobody\""},
        {"call --board " + board() + " " + plugin + " --caller alice --script " +
             script("search zip\nfly away\n"),
         "script line 2: unknown wish"},
        {"call --board " + board() + " --plugin " + (folder.path() / "none.so").string() +
             " --caller alice --script " + script("quit\n"),
         "cannot load the plug-in"},
        {"call --board " + board() + " --plugin " + KWBOARD_NOT_A_PLUGIN +
             " --caller alice --script " + script("quit\n"),
         "the plug-in has no entry point PLUGTYPE"},
        {"call --board " + board() + " --plugin " + KWBOARD_WRONG_IDENTITY +
             " --caller alice --script " + script("quit\n"),
         "failed the identity handshake"},
        {"call --board " + board() + " " + plugin + " --caller alice --now yesterday",
         "--now takes"},
        {"caller add --board " + board() + " --login ../x --first A --second B", "a login has"},
        {"caller add --board " + board() + " --login Alice --first A --second B",
         "a caller \"alice\" already; logins are the same whatever their case"},
        {"caller passwd --board " + board() + " --login alice < " + script("seven77\n"),
         "a password has at least 8 characters"},
        {"caller add --board " + board() + " --login eve --first E --second V --folder " + board() +
             "/callers/alice",
         "is caller \"alice\"'s, or holds it or lies in it"},
        {"caller add --board " + board() + " --login eve --first E --second V --folder " + board() +
             "/callers/alice/downloads",
         "is caller \"alice\"'s"},
        {"caller add --board " + board() + " --login eve --first E --second V --folder " + board() +
             "/callers",
         "holds it or lies in it"},
        {"tag --board " + board() + " --caller alice --file 1002",
         "alice has no results yet: a search in a call writes them"},
        {"create --board " + board(), "give another --board folder"},
        {"conference add --board " + board() + " --name X --access '~AND(MEMBER,GUEST'",
         "the access expression \"~AND(MEMBER,GUEST\" is refused: the \"(\" of ~AND has no \")\""},
        {"conference add --board " + board() + " --id 1 --name Again", "a conference 1 already"},
        {"conference add --board " + board() + " --name " + std::string(61, 'N'),
         "at most 60 characters"},
        {"conference remove --board " + board() + " 1", "has 4 libraries; remove them first"},
        {"conference set --board " + board() + " 99 --name X", "no conference 99"},
        {"library add --board " + board() + " --conference 1 --description X --path FILES",
         "a DOS path that starts with its drive letter"},
        {"library add --board " + board() +
             " --conference 1 --description X --path "
             "'C:\\..\\UP'",
         "a DOS path"},
        {"library add --board " + board() + " --conference 9 --description X --path 'C:\\X'",
         "no conference 9"},
        {"library set --board " + board() + " 10 --dl-flag '~NOT(GUEST)X'",
         "\"X\" after the last \")\" is ignored"},
        {"library remove --board " + board() + " 10", "give --with-files"},
        {"library import --board " + board() + " 99", "no library 99"},
        {"file show --board " + board() + " 5", "no file 5"},
        {"file set --board " + board() + " 1002 --title " + std::string(61, 'T'),
         "a file's title has at most 60 characters"},
        {"caller set --board " + board() + " --login nobody --credit 5", "no caller \"nobody\""},
        {"caller set --board " + board() + " --login bob --files-ratio 40000",
         "--files-ratio takes a number from 0 to 32767, or none"},
        {"caller set --board " + board() + " --login bob --files-uploaded none",
         "--files-uploaded has no limit to lift"},
        {"caller set --board " + board() + " --login bob --add-term 'PAID MEMBER'",
         "a term is a word"},
        {"settings set --board " + board() + " --cd-drives 'D E'", "CD-ROM drives are drive"},
        {"settings set --board " + board() + " --dl-flag '~OR(A)'", "takes two operands"},
        {"backup --board " + board() + " --to " + board() + "/board.db", "exists already"},
        {"drive set --board " + board() + " CD " + board(), "a drive is one letter"},
        {"drive set --board " + board() + " E " + board() + "/none", "is not a folder"},
    };
    for (const Case& c : cases) {
        Outcome run = kwboard(c.arguments);
        EXPECT_NE(run.exit_code, 0) << c.arguments;
        // The exit code alone would also pass for a failure of another kind, such as a mistyped
        // option in the table; the message ties the failure to its cause. Both are EXPECT, so one
        // bad case does not hide those after it.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                 << run.output;
    }
}

TEST_F(Cli, ATagFileThatCannotBeReadIsNeitherTakenAsEmptyNorSavedOver) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    // The search comes first because tag refuses a caller without results, and that refusal would
    // come in place of the error this test is about.
    ASSERT_EQ(kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                      script("search modem\nquit\n"))
                  .exit_code,
              0);
    std::filesystem::path tags = folder.path() / "board" / "callers" / "alice" / "keyword.tag";
    // A directory under the tag file's name fails to read as a file for any user, root included,
    // whom file permissions would not stop.
    std::filesystem::create_directory(tags); // there, but nothing to read
    Outcome tag = kwboard("tag --board " + board() + " --caller alice --file 1002");
    EXPECT_NE(tag.exit_code, 0) << tag.output;
    EXPECT_NE(tag.output.find("keyword.tag"), std::string::npos) << tag.output;
    // Still a directory means the failed command did not put a new tag file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(tags));
}

TEST_F(Cli, TheSysopChangesACallerAndSeesTheDownloads) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    // Several changes in one command, each seen again in the output of caller show below: the new
    // first name beside the old surname, one term added and one removed, the ratio lifted and the
    // allowance set.
    Outcome set = kwboard("caller set --board " + board() +
                          " --login bob --first ROBERT --add-term registered --remove-term member "
                          "--files-ratio none --allowance 100000 --price-free");
    ASSERT_EQ(set.exit_code, 0) << set.output;
    Outcome fetch =
        kwboard("call --board " + board() + " " + plugin + " --caller bob --script " +
                script("search timset\ndownload 1002\nquit\n") + " --now '1996-04-07 20:19'");
    ASSERT_EQ(fetch.exit_code, 0) << fetch.output;
    Outcome show = kwboard("caller show --board " + board() + " --login bob");
    ASSERT_EQ(show.exit_code, 0) << show.output;
    // The allowance is what the download left of it: 100000 - 61689 bytes of TIMSET54.ARJ = 38311.
    // The price of $0.00 follows from --price-free, and the time is the call's --now, not the time
    // of the test.
    for (const char* seen :
         {"bob: ROBERT BAKER\n  terms: registered \n", "files ratio none",
          "byte allowance 38311 / none / none, credit none",
          "  downloads 1\n    1996-04-07 20:19  1002  TIMSET54.ARJ  61689 bytes  $0.00\n"}) {
        EXPECT_NE(show.output.find(seen), std::string::npos) << seen << "\n" << show.output;
    }
    ASSERT_EQ(kwboard("caller add --board " + board() + " --login newby --first NEW --second BY")
                  .exit_code,
              0);
    // The list sets a caller with one call beside one with none: bob's date comes from the --now
    // of his call, while newby was added without a last call.
    Outcome list = kwboard("caller list --board " + board());
    for (const char* seen : {"bob  ROBERT BAKER  last call 1996-04-07, 1 downloads",
                             "newby  NEW BY  never called, 0 downloads"}) {
        EXPECT_NE(list.output.find(seen), std::string::npos) << seen << "\n" << list.output;
    }
}

// Every folder of a library's path is a DOS name; a path a board holds
// already is kept when the library's other values change.
TEST_F(Cli, ALibraryPathHoldsDosNamesOnlyAndOneHeldAlreadyStays) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    // Added through the board's own classes because the command would refuse the space in "OLD
    // ONES", as it does "NEW ONES" below. The BoardSite is a temporary, destroyed at the end of
    // this statement, so it is gone before the next kwboard process opens the board.
    BoardSite(board(), Clock()).board().add_library({99, 1, "Older", "C:\\FILES\\OLD ONES", ""});
    // Each path breaks the 8.3 form in another way: "my files" has a space, "DOWNLOADS" has 9
    // letters where 8 fit, and "A.TEXT" has an extension of 4 where 3 fit. The last row shows that
    // set checks a new path as add does.
    const std::pair<std::string, std::string> refused[] = {
        {"library add --board " + board() +
             " --conference 1 --description X --path 'C:\\FILES\\my files'",
         "\"my files\" in \"C:\\FILES\\my files\" is none"},
        {"library add --board " + board() +
             " --conference 1 --description X --path 'C:\\DOWNLOADS\\X'",
         "\"DOWNLOADS\" in"},
        {"library add --board " + board() +
             " --conference 1 --description X --path 'C:\\FILES\\A.TEXT'",
         "\"A.TEXT\" in"},
        {"library set --board " + board() + " 99 --path 'C:\\NEW ONES'", "\"NEW ONES\" in"},
    };
    for (const auto& [arguments, message] : refused) {
        Outcome outcome = kwboard(arguments);
        EXPECT_EQ(outcome.exit_code, 1) << arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find("a library's path holds DOS names only"), std::string::npos)
            << arguments << "\n"
            << outcome.output;
        EXPECT_NE(outcome.output.find(message), std::string::npos) << arguments << "\n"
                                                                   << outcome.output;
    }
    // No --path is given, so the old path is not checked again; if it were, a sysop could not even
    // reword the description of such a library.
    Outcome kept = kwboard("library set --board " + board() + " 99 --description Oldest");
    EXPECT_EQ(kept.exit_code, 0) << kept.output;
    EXPECT_NE(kwboard("library list --board " + board()).output.find("C:\\FILES\\OLD ONES"),
              std::string::npos);
    // What the rule still allows: a drive letter in lower case, a short extension and a backslash
    // at the end.
    Outcome plain = kwboard("library add --board " + board() +
                            " --conference 1 --description Y --path 'c:\\FILES\\NEW.1\\'");
    EXPECT_EQ(plain.exit_code, 0) << plain.output;
}

// A caller added without a last call has never called, in every place the
// board says so, until the first call ends.
TEST_F(Cli, ACallerWhoNeverCalledIsToldNoLastCallUntilTheFirstEnds) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    ASSERT_EQ(kwboard("caller add --board " + board() + " --login newby --first NEW --second BY")
                  .exit_code,
              0);
    Outcome before = kwboard("caller show --board " + board() + " --login newby");
    EXPECT_NE(before.output.find("  never called, added "), std::string::npos) << before.output;
    EXPECT_EQ(before.output.find("last call"), std::string::npos) << before.output;

    // The script asks for files new since the last call, which this caller does not have. The call
    // must still succeed, and the results file read below names the day she was added as the
    // starting point instead.
    Outcome first = kwboard("call --board " + board() + " " + plugin + " --caller newby --script " +
                            script("new last-call\nquit\n"));
    ASSERT_EQ(first.exit_code, 0) << first.output;
    EXPECT_NE(first.output.find(": your first call.\n"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("since your last call"), std::string::npos) << first.output;
    std::string results = ReadWhole(folder.path() / "board" / "callers" / "newby" / "KEYWORD.KQR");
    EXPECT_NE(results.find("New files since you were added on "), std::string::npos) << results;

    Outcome after = kwboard("caller show --board " + board() + " --login newby");
    EXPECT_NE(after.output.find("  last call "), std::string::npos) << after.output;
    // The first call ended moments ago, yet one day is expected: a gap shorter than a day counts
    // as 1, not 0.
    Outcome again = kwboard("call --board " + board() + " " + plugin + " --caller newby --script " +
                            script("new last-call\nquit\n"));
    EXPECT_NE(again.output.find("1 day(s) since your last call"), std::string::npos)
        << again.output;
}

// A forward is kept with who and when, told to the sysop, and listed; a file
// the caller was not offered is not forwarded.
TEST_F(Cli, TheSysopSeesEveryForwardOfAFileACallerWasOffered) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    Outcome none = kwboard("forward list --board " + board());
    EXPECT_EQ(none.output, "No caller has forwarded a file.\n");
    // The search for timset offers file 1002 but not 1051, which is ZMODEM83.ZIP. The refused
    // forward is told to the caller and does not fail the call, so the exit code is still 0.
    Outcome call = kwboard("call --board " + board() + " " + plugin + " --caller bob --script " +
                           script("search timset\nforward 1002\nforward 1051\nquit\n") +
                           " --now '1996-04-07 20:19'");
    ASSERT_EQ(call.exit_code, 0) << call.output;
    for (const char* seen :
         {"File 1002 is forwarded to the sysop.", "File 1051 is not among the files offered to you",
          "kwboard: bob forwarded file 1002 to the sysop"}) {
        EXPECT_NE(call.output.find(seen), std::string::npos) << seen << "\n" << call.output;
    }
    Outcome list = kwboard("forward list --board " + board());
    EXPECT_EQ(list.exit_code, 0) << list.output;
    // Compared whole, not searched: a line for the refused file 1051 would fail here.
    EXPECT_EQ(list.output, "1996-04-07 20:19  bob  file 1002  TIMSET54.ARJ\n");
}

// The board's texts keep their bytes; the sysop's commands show them in
// UTF-8, read in the board's code page, at a UTF-8 terminal only.
TEST_F(Cli, BoardTextsShowInTheBoardsCodePageAtAUtf8Terminal) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    // The shell's printf turns octal 202 into the single byte 0x82 (2 * 64 + 2 = 130), so the
    // title reaches kwboard as raw bytes and not as UTF-8.
    ASSERT_EQ(
        kwboard("file set --board " + board() + " 1002 --title \"$(printf 'Caf\\202')\"").exit_code,
        0);
    struct Case {
        std::string code_page; // "" leaves the default
        std::string locale;
        std::string title;
    };
    // The same byte 0x82 is read three ways. In code page 437 it is U+00E9, which UTF-8 writes as
    // C3 A9. In the second row LC_ALL overrides LANG, so the terminal does not count as UTF-8. The
    // row for 1252 must come last, because the setting stays in the board and the rows before it
    // rely on the default.
    const Case cases[] = {
        {"", "LANG=C.UTF-8", "Caf\xC3\xA9"},                // U+00E9 of code page 437
        {"", "LC_ALL=C LANG=C.UTF-8", "Caf\x82"},           // not a UTF-8 terminal: the byte
        {"1252", "LC_CTYPE=en_US.utf8", "Caf\xE2\x80\x9A"}, // U+201A of Windows 1252
    };
    for (const Case& c : cases) {
        if (!c.code_page.empty()) {
            ASSERT_EQ(kwboard("settings set --board " + board() + " --code-page " + c.code_page)
                          .exit_code,
                      0);
        }
        // The three locale variables are cleared before the row sets its own, so the locale of the
        // machine that runs the tests cannot decide the outcome.
        Outcome show =
            kwboard("file show --board " + board() + " 1002",
                    "env -u LC_ALL -u LC_CTYPE -u LANG " + c.locale + " " + KWBOARD_PROGRAM);
        EXPECT_NE(show.output.find("  title        " + c.title + "\n"), std::string::npos)
            << c.locale << "\n"
            << show.output;
    }
    Outcome refused = kwboard("settings set --board " + board() + " --code-page 850");
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.output.find("--code-page takes 437 (DOS) or 1252 (Windows)"),
              std::string::npos)
        << refused.output;
}

TEST_F(Cli, TheCheckExitsNonZeroWhileSomethingNeedsTheSysop) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    // The untouched sample must pass first; without this, the failure below could have been there
    // before the folder was removed.
    Outcome healthy = kwboard("check --board " + board());
    EXPECT_EQ(healthy.exit_code, 0) << healthy.output;
    // The folder is removed behind the board's back, while its database still lists what was
    // there. The 3 expected below depends on what the sample keeps in this folder.
    std::filesystem::remove_all(folder.path() / "board" / "drives" / "C" / "GAMES");
    Outcome ill = kwboard("check --board " + board());
    EXPECT_EQ(ill.exit_code, 1) << ill.output;
    EXPECT_NE(ill.output.find("kwboard: 3 things need the sysop"), std::string::npos) << ill.output;
}

TEST_F(Cli, KwboardFindsThePluginOfAnInstalledTreeAndNamesTheWaysWhenThereIsNone) {
    std::filesystem::path prefix = folder.path() / "usr";
    // A real install into the test's folder, so the test needs a finished build in
    // KWBOARD_BUILD_DIR and checks the install rules along with the program.
    std::string install = std::string(KWBOARD_CMAKE) + " --install " + KWBOARD_BUILD_DIR +
                          " --prefix " + prefix.string() + " --component board >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    std::filesystem::path installed = prefix / "bin" / "kwboard";
    ASSERT_TRUE(std::filesystem::exists(prefix / "lib" / "keyword" / "VEZOVAR.so"));
    std::filesystem::path examples = prefix / "share" / "doc" / "keyword-board" / "examples";
    ASSERT_TRUE(std::filesystem::exists(prefix / "share" / "doc" / "keyword-board" / "sysop.md"));
    // Two commands in one string: the installed kwboard makes the board, then && starts the call
    // with KWBOARD_PLUGIN unset and no --plugin, so the plug-in must be found in the installed
    // tree. If create fails, the call is skipped and the exit code is create's. The script is the
    // installed example, which is thereby tried as well.
    Outcome search = kwboard("create --sample --board " + board() +
                                 " >/dev/null && env -u "
                                 "KWBOARD_PLUGIN " +
                                 installed.string() + " call --board " + board() +
                                 " --caller alice --script " + (examples / "search.txt").string(),
                             installed.string());
    EXPECT_EQ(search.exit_code, 0) << search.output;
    EXPECT_NE(search.output.find("27 files found."), std::string::npos) << search.output;

    // The same program with no lib folder beside its bin: the installed plug-in still exists under
    // the other prefix, but this copy must not find it and has to say how to name one.
    std::filesystem::path alone = folder.path() / "alone" / "bin" / "kwboard";
    std::filesystem::create_directories(alone.parent_path());
    std::filesystem::copy_file(installed, alone);
    Outcome lost = kwboard("call --board " + board() + " --caller alice",
                           "env -u KWBOARD_PLUGIN " + alone.string());
    EXPECT_NE(lost.exit_code, 0);
    EXPECT_NE(lost.output.find("name it with --plugin FILE or in the environment as "
                               "KWBOARD_PLUGIN"),
              std::string::npos)
        << lost.output;
}

TEST_F(Cli, ADriveMappedElsewhereServesItsLibrariesAndKeepsItsCdRomLetter) {
    ASSERT_EQ(kwboard("create --sample --board " + board()).exit_code, 0);
    std::filesystem::path cdrom = folder.path() / "cdrom";
    std::filesystem::rename(folder.path() / "board" / "drives" / "D", cdrom);
    // The check must fail before the drive is mapped, or its passing afterwards would prove
    // nothing about drive set.
    ASSERT_EQ(kwboard("check --board " + board()).exit_code, 1) << "drive D's folder went away";
    // The letter is given in lower case and listed as D below, in place of the old mapping. Drive
    // C, which was not set, still lies in the board's own folder.
    Outcome set = kwboard("drive set --board " + board() + " d " + cdrom.string());
    ASSERT_EQ(set.exit_code, 0) << set.output;
    Outcome list = kwboard("drive list --board " + board());
    EXPECT_NE(list.output.find("C  " + (folder.path() / "board" / "drives" / "C").string() +
                               "\nD  " + cdrom.string() + "\n"),
              std::string::npos)
        << list.output;
    EXPECT_EQ(kwboard("check --board " + board()).exit_code, 0);

    // D stays a CD-ROM drive: searched only when the caller asks for it.
    Outcome without = kwboard("call --board " + board() + " " + plugin +
                              " --caller alice --script " + script("search chess\nquit\n"));
    EXPECT_EQ(without.output.find("Shareware CD-ROM"), std::string::npos) << without.output;
    Outcome with = kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                           script("cdrom on\nsearch chess\nquit\n"));
    const std::string heading = "Shareware CD-ROM\n  CD Games\n    ";
    size_t cd = with.output.find(heading);
    // This has to stop the test: with npos, adding the heading's 32 characters would wrap around
    // to 31, and the id would be cut from unrelated text.
    ASSERT_NE(cd, std::string::npos) << with.output;
    // The heading ends just where the file's number begins, so the next 4 characters are the
    // number; this holds while the sample's file numbers have four digits.
    std::string id = with.output.substr(cd + heading.size(), 4);
    Outcome fetch = kwboard("call --board " + board() + " " + plugin + " --caller alice --script " +
                            script("cdrom on\nsearch chess\ndownload " + id + "\nquit\n"));
    EXPECT_NE(fetch.output.find("Sent "), std::string::npos) << fetch.output;

    // Nothing outside the drive's folder is sent, through a link neither.
    std::filesystem::path games = cdrom / "SHARE" / "GAMES";
    for (const auto& entry : std::filesystem::directory_iterator(games)) {
        // A search backwards from position 0 can match at the start only, so this asks whether the
        // name begins with CHESS.
        if (entry.path().filename().string().rfind("CHESS", 0) == 0) {
            std::filesystem::path secret = folder.path() / "secret.txt";
            // The secret gets the length of the file it replaces, so a refusal cannot be due to a
            // size that differs from the one on record. The length has to be read before the file
            // is removed.
            WriteWhole(secret, std::string(std::filesystem::file_size(entry.path()), 's'));
            std::filesystem::remove(entry.path());
            std::filesystem::create_symlink(secret, entry.path());
        }
    }
    // Bob has not fetched this file before, unlike alice, so no earlier copy of his can play a
    // part. The link keeps the old name inside the drive's folder; only where it leads has
    // changed.
    Outcome linked = kwboard("call --board " + board() + " " + plugin + " --caller bob --script " +
                             script("cdrom on\nsearch chess\ndownload " + id + "\nquit\n"));
    EXPECT_EQ(linked.output.find("Sent "), std::string::npos) << linked.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "board" / "callers" / "bob" / "downloads" /
                                         "secret.txt"));
}

// A name in the folder is the uploader's: its control characters never
// reach the sysop's terminal as they are.
TEST_F(Cli, TheImportReportShowsANamesControlCharactersAsQuestionMarks) {
    std::filesystem::path files = folder.path() / "files";
    std::filesystem::create_directories(files);
    // The hex escape ends at "[", which is no hex digit, so the name holds one ESC byte followed
    // by "[2J", the terminal sequence that clears the screen.
    WriteWhole(files / "E\x1b[2JX.TXT", "clears the screen");
    ASSERT_EQ(kwboard("create --board " + board()).exit_code, 0);
    // The board is made without the sample, so drive, conference and library are added by hand,
    // each needing the one before. The library's path is the root of C, which makes this folder
    // itself the library's.
    ASSERT_EQ(kwboard("drive set --board " + board() + " C " + files.string()).exit_code, 0);
    ASSERT_EQ(kwboard("conference add --board " + board() + " --name Main").exit_code, 0);
    ASSERT_EQ(
        kwboard("library add --board " + board() + " --conference 1 --description Up --path 'C:\\'")
            .exit_code,
        0);
    Outcome import = kwboard("library import --board " + board() + " 1");
    EXPECT_EQ(import.exit_code, 0) << import.output;
    // Just the ESC byte becomes a question mark; the "[2J" after it is printable, harmless without
    // the ESC, and stays, so the sysop can still recognise the file.
    EXPECT_NE(import.output.find("  E?[2JX.TXT\n"), std::string::npos) << import.output;
    EXPECT_EQ(import.output.find('\x1b'), std::string::npos) << import.output;
}

TEST_F(Cli, HelpExplainsEverySubcommand) {
    Outcome help = kwboard("--help");
    EXPECT_EQ(help.exit_code, 0);
    for (const char* name : {"create", "caller", "call", "results", "tag", "conference", "library",
                             "file", "settings", "check", "backup", "drive", "forward"}) {
        EXPECT_NE(help.output.find(name), std::string::npos) << name;
    }
    // The script language is explained in the help of call itself, not just in the general help,
    // since that is the subcommand that reads scripts.
    Outcome call_help = kwboard("call --help");
    EXPECT_NE(call_help.output.find("Script lines:"), std::string::npos) << call_help.output;
}

} // namespace
} // namespace board
