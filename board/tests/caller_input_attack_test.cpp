// What a caller plants in the caller's folder or types, and what the board's
// database holds, through kwboard as built: nothing planted is written
// through or followed, and no control character reaches a terminal or a file.

#include "kwboard_runs.hpp"

#include <fstream>
#include <sys/stat.h>

namespace board {
namespace {

constexpr const char* victim_text = "the sysop's own file\n";

class CallerInput : public KwboardRuns {
  protected:
    // Both lie in the temporary folder itself, outside the callers' own folders, so only a link
    // followed from there could change them. The base class has already made `folder` when these
    // paths are built.
    CallerInput() : victim(folder.path() / "victim.txt"), victim_folder(folder.path() / "aside") {}

    // The sysop's file and folder that a planted link points at, as they were.
    void make_victims() {
        // Made anew for each case, so damage done in one cannot show up in the next. The mode is
        // narrowed to the owner so that a change of permissions through a link can be seen as
        // well.
        std::filesystem::remove(victim);
        std::ofstream(victim, std::ios::binary) << victim_text;
        std::filesystem::permissions(victim, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_write);
        std::filesystem::remove_all(victim_folder);
        std::filesystem::create_directories(victim_folder);
    }

    void plant(const std::filesystem::path& link, const std::filesystem::path& target) {
        // A new caller may not have the downloads folder yet, and a link needs its parent to
        // exist.
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_symlink(target, link);
    }

    // Looks for three traces of a followed link: changed text, changed permissions, and a file
    // created in the folder aside.
    void expect_victim_untouched() {
        EXPECT_EQ(ReadWhole(victim), victim_text);
        EXPECT_EQ(std::filesystem::status(victim).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_TRUE(std::filesystem::is_empty(victim_folder));
    }

    std::filesystem::path victim;
    std::filesystem::path victim_folder;
};

TEST_F(CallerInput, ALinkPlantedInTheCallersFolderIsNeverWrittenThrough) {
    FileRow f = file_where(std::string(open_library) + " AND Price = 0", "Size");
    std::string name = *dos_base_name(f.name);
    std::string fetch = fetch_script(f);
    std::string find = "search " + stem_of(f) + "\nquit\n";
    struct Case {
        std::string planted; // under the caller's folder
        std::string script;
        bool tagged;
        const char* refusal; // none: the job is done beside the link
        std::string done;    // the file the job leaves, under the caller's folder
    };
    // A link at a working name, such as KEYWORD.KQR.new, must not stop the job, which finishes
    // beside it. A link at a final name, or in place of the downloads folder, is refused with a
    // message.
    const Case cases[] = {
        {"downloads/." + name + ".part", fetch, false, nullptr, "downloads/" + name},
        {"downloads/" + name, fetch, false, "is a link", ""},
        {"downloads", fetch, false, "is a link", ""},
        {"KEYWORD.KQR.new", find, false, nullptr, "KEYWORD.KQR"},
        {"KEYWORD.KQR", find, false, "is a link", ""},
        {"keyword.tag.new", "", true, nullptr, "keyword.tag"},
        {"keyword.tag", "", true, "is a link", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string login = "planter" + std::to_string(++n);
        make_victims();
        add_caller(login);
        if (c.tagged) {
            save_tags(login, 0, {{f.id, KW_TAG_TAGGED}});
            // Wider than the victim's mode, so if the tag file's permissions were put on the new
            // file through the link, the victim's would change and be noticed.
            std::filesystem::permissions(tag_file(login), std::filesystem::perms(0666));
            if (c.refusal) {
                // Here the link takes the tag file's own name, so the real one moves aside and
                // becomes the target. The link then leads to a valid tag file and can be refused
                // only for being a link.
                std::filesystem::rename(tag_file(login), folder.path() / "aside.tag");
            }
        }
        std::filesystem::path target = c.planted == "downloads"     ? victim_folder
                                       : c.planted == "keyword.tag" ? folder.path() / "aside.tag"
                                                                    : victim;
        plant(caller_folder(login) / c.planted, target);
        std::string tag_before = ReadWhole(folder.path() / "aside.tag");
        Account before = account_of(login);

        KwboardEnd run =
            call(login, c.script,
                 c.tagged ? std::vector<std::string>{"--tagged"} : std::vector<std::string>{});

        SCOPED_TRACE(c.planted + "\n" + run.all());
        expect_victim_untouched();
        EXPECT_EQ(ReadWhole(folder.path() / "aside.tag"), tag_before);
        if (c.refusal) {
            EXPECT_TRUE(contains(run.output, c.refusal));
            // A refusal must cost nothing: the account is as it was, and no copy is recorded.
            EXPECT_EQ(account_of(login), before);
            EXPECT_EQ(copies_recorded(login), 0);
        } else {
            std::filesystem::path done = caller_folder(login) / c.done;
            // symlink_status looks at the name itself. Plain status would follow a link and report
            // its target as a regular file.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(done)));
            EXPECT_NE(std::filesystem::file_size(done), 0u);
        }
    }
}

TEST_F(CallerInput, ATagFileThatIsNoPlainFileIsRefusedAtOnce) {
    struct Case {
        const char* what;
        const char* reason;
    };
    // Three things that would stall or swamp a plain read: /dev/zero has no end, opening a FIFO
    // for reading blocks until a writer comes, and the last is far larger than a list of tags.
    const Case cases[] = {
        {"a link to /dev/zero", "is a link"},
        {"a FIFO", "not a regular file"},
        {"64 MB of nothing", "larger than"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string login = "tagger" + std::to_string(++n);
        add_caller(login);
        std::filesystem::path tags = tag_file(login);
        if (n == 1) {
            std::filesystem::create_symlink("/dev/zero", tags);
        } else if (n == 2) {
            ASSERT_EQ(mkfifo(tags.c_str(), 0644), 0);
        } else {
            std::ofstream(tags, std::ios::binary) << "";
            // Growing an empty file fills it with zero bytes, so none of the 64 MB has to be
            // written here.
            std::filesystem::resize_file(tags, 64u << 20);
        }
        // The limit of ten seconds turns a hang into a failed test; the run must also have ended
        // by itself.
        KwboardEnd run =
            start(call_arguments(login, "", {"--tagged"}))->wait(std::chrono::seconds(10));
        SCOPED_TRACE(std::string(c.what) + "\n" + run.all());
        EXPECT_TRUE(run.end.exited);
        EXPECT_TRUE(contains(run.output, "Your tag file cannot be read"));
        EXPECT_TRUE(contains(run.output, c.reason));
    }
}

// Bytes below 32 but the line ends, and 127.
bool has_control_character(std::string_view text, std::string_view line_end) {
    for (size_t i = 0; i < text.size(); ++i) {
        // A line end is matched whole and skipped: `i` moves to its last byte and the loop steps
        // past it. With "\n" as the line end, a carriage return still counts as a control
        // character.
        if (text.compare(i, line_end.size(), line_end) == 0) {
            i += line_end.size() - 1;
            continue;
        }
        // char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass for a
        // value below 32.
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127) {
            return true;
        }
    }
    return false;
}

// A results file's lines without their first bytes, which mark the kind of line.
std::string results_texts(const std::string& results) {
    std::string texts;
    size_t start = 0;
    // Takes one line per turn up to its "\r\n"; text after the last one is left out. For example
    // "A1\r\n\r\nBxy\r\n" gives "1\nxy\n".
    for (size_t end; (end = results.find("\r\n", start)) != std::string::npos; start = end + 2) {
        // An empty line has no first byte to drop. Without this check the length would wrap around
        // to npos and pull in the rest of the file.
        if (end > start) {
            texts += results.substr(start + 1, end - start - 1) + "\n";
        }
    }
    return texts;
}

TEST_F(CallerInput, ControlCharactersNeverReachTheTerminalOrTheResultsFile) {
    FileRow f = file_where("LibID = 10 AND Price = 0 AND Name NOT LIKE '%\\%'");
    // Control characters come from the database here: escape sequences that clear or reset a
    // terminal, a bell, a carriage return, a delete and two backspaces, spread over the file, its
    // conference and its library.
    sql("UPDATE File SET Title = 'Evil' || char(27) || '[2J' || char(7) || 'bell' || char(13) || "
        "'cr' || char(127), Description = 'Wipes' || char(27) || 'c the screen' WHERE ID = " +
        std::to_string(f.id) +
        "; UPDATE Conference SET Name = 'Main' || char(27) || 'Board' WHERE ID = 1;"
        " UPDATE Library SET Description = 'Utilities' || char(8) || char(8) WHERE ID = 10;");

    // Here they come from the caller's own typing, an escape and a bell. The echo must show a
    // question mark for each.
    KwboardEnd typed = call("alice", "search \x1b[2Jzap\x07\nquit\n");
    ASSERT_TRUE(typed.succeeded()) << typed.all();
    EXPECT_FALSE(has_control_character(typed.output, "\n")) << typed.output;
    EXPECT_TRUE(contains(typed.output, "?[2Jzap?")) << typed.output;
    std::string results = ReadWhole(caller_folder("alice") / "KEYWORD.KQR");
    // The helper joins the lines with "\n", so that is the line end to skip, though the file
    // itself uses "\r\n".
    EXPECT_FALSE(has_control_character(results_texts(results), "\n")) << results;

    KwboardEnd shown =
        call("alice", "search " + stem_of(f) + "\nshow " + std::to_string(f.id) + "\nquit\n");
    ASSERT_TRUE(shown.succeeded()) << shown.all();
    EXPECT_FALSE(has_control_character(shown.output, "\n")) << shown.output;
    // On the terminal one control character becomes one question mark, so the two backspaces after
    // "Utilities" show as two.
    for (const char* safe : {"Evil?[2J?bell?cr?", "Main?Board", "Utilities??", "Wipes?c the"}) {
        EXPECT_TRUE(contains(shown.output, safe)) << safe << "\n" << shown.output;
    }
    results = ReadWhole(caller_folder("alice") / "KEYWORD.KQR");
    EXPECT_FALSE(has_control_character(results_texts(results), "\n")) << results;
    // The results file drops the characters instead of replacing them, so the text closes up
    // around them.
    EXPECT_TRUE(contains(results, "Evil[2Jbellcr")) << results;
    EXPECT_TRUE(contains(results, "MainBoard")) << results;
}

} // namespace
} // namespace board
