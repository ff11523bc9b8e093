/*
 * Sets up the two commands that work on a caller's results file: one prints it as a tree with the
 * status of tagged files, the other adds tags and saves them. Both open the site, turn the login
 * into a folder, read the results and then the tags, so a bad login or an unreadable file ends the
 * command before any results are printed or tags written. Each passes its access mode on to
 * caller_home. Failures travel up as BoardError to main, which prints the message and returns its
 * exit code.
 */
#include "cli/board_options.hpp"
#include "cli/commands.hpp"
#include "cli/terminal_text.hpp"
#include "disk/caller_file.hpp"
#include "errors/board_error.hpp"
#include "site/board_site.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <cerrno>
#include <files/io_error.hpp>
#include <files/results_file.hpp>
#include <files/tag_file.hpp>
#include <files/tag_status.hpp>
#include <iostream>
#include <sstream>

namespace board {
namespace {

// The caller's folder; made again when it is missing only to be written.
Folder caller_home(BoardSite& site, const std::string& login, BoardSite::Access access) {
    auto caller = site.callers().find(login);
    if (!caller) {
        throw BoardError("no caller \"" + login + "\" on this board");
    }
    return access == BoardSite::Access::write ? open_caller_folder(site.paths(), caller->folder)
                                              : Folder::open(site.paths().resolve(caller->folder));
}

// Three failures are kept apart: the file cannot be read, it is missing, or its text does not
// parse. Each message begins with the full path, so the sysop can tell which file is meant.
offline::ResultsFile read_results(const Folder& home, const std::string& login) {
    std::filesystem::path file = home.path() / results_file_leaf;
    std::optional<std::string> bytes;
    try {
        bytes = read_caller_file(home, results_file_leaf, results_file_limit);
    } catch (const BoardError& e) {
        throw BoardError(file.string() + ": " + e.what());
    }
    // An empty optional means the file is missing, since other read failures have thrown above.
    // ENOENT is passed by hand to get the usual wording, without relying on what errno holds by
    // now.
    if (!bytes) {
        throw BoardError(file.string() + ": " + offline::IoErrorText(ENOENT) + "; " + login +
                         " has no results yet: a search in a call writes them (kwboard call "
                         "--caller " +
                         login + ")");
    }
    // The parser wants a stream, so the bytes already read are wrapped in one and the file is not
    // opened a second time.
    std::istringstream in(*bytes);
    offline::ResultsFile results = offline::ReadResultsFile(in);
    // A parse error discards whatever items were read before it: callers get a complete results
    // file or an exception.
    if (results.error) {
        throw BoardError(file.string() + " line " + std::to_string(results.error->line) + ": " +
                         results.error->message);
    }
    return results;
}

// The caller's tags; none when there is no tag file. A tag file that is there
// but cannot be read stops the command, so that no save loses its pairs.
offline::TagFile read_tags(const Folder& home) {
    try {
        return read_tag_file(home).value_or(offline::TagFile{});
    } catch (const BoardError& e) {
        throw BoardError((home.path() / offline::kTagFileLeaf).string() + ": " + e.what());
    }
}

// Where the results file says the tag file is kept: a folder of the
// caller's PC as DOS names it, or for a call on one machine the caller's
// folder on the board, in this system's separators.
std::string tag_file_named(const offline::ResultsFile& results) {
    // A backslash or colon anywhere marks the folder as a DOS one. "C:\BBS" therefore yields
    // tagFileName unchanged, while "/home/ann" has neither and yields "/home/ann/" followed by the
    // tag file's leaf name. An empty folder also yields tagFileName, as there is nothing to join.
    bool dos = results.tagFolder.find_first_of("\\:") != std::string::npos;
    return dos || results.tagFolder.empty()
               ? results.tagFileName
               : (std::filesystem::path(results.tagFolder) / offline::kTagFileLeaf).string();
}

void show_tree(const std::string& folder, const std::string& login) {
    BoardSite site(folder, Clock(), BoardSite::Access::read);
    report_make(site);
    Folder home = caller_home(site, login, BoardSite::Access::read);
    offline::ResultsFile results = read_results(home, login);
    offline::TagFile tags = read_tags(home);
    TerminalText text(site);
    std::cout << "Results from " << text(results.systemName) << "  (tag file "
              << shown(tag_file_named(results)) << ")\n";
    // The items are a flat list printed in file order. Only the indentation makes it a tree, so a
    // file appears to belong to whichever library was printed last before it.
    for (const offline::ResultsItem& item : results.items) {
        switch (item.kind) {
        case offline::ItemKind::Conference:
            std::cout << "+ " << text(item.text) << "\n";
            break;
        case offline::ItemKind::Library:
            std::cout << "  + " << text(item.text) << "\n";
            break;
        case offline::ItemKind::File: {
            std::cout << "    " << item.fileId << "  " << text(item.text) << "\n";
            // The search does not stop at the first match: an id that the tag file holds twice
            // prints two status lines. Tags for files outside these results are not shown.
            for (const offline::TagPair& pair : tags.pairs) {
                if (pair.id == item.fileId) {
                    std::cout << "          [" << offline::TagStatusText(pair.status) << "]\n";
                }
            }
            break;
        }
        }
    }
}

// Tags files the way the caller's Keyword Vantrel does: only files of the
// results, added with status 0 after the tags already saved, and the two
// answers of saving as the flags.
void tag_files(const std::string& folder, const std::string& login, const std::vector<int32_t>& ids,
               bool prompt, bool delete_when_done) {
    BoardSite site(folder, Clock(), BoardSite::Access::write);
    report_make(site);
    Folder home = caller_home(site, login, BoardSite::Access::write);
    offline::ResultsFile results = read_results(home, login);
    offline::TagFile tags = read_tags(home);
    // Ids are checked one by one but saved only after the loop. With --file 12 --file 99, where 99
    // is not listed, 12 is added in memory, 99 throws, and the tag file on disk stays as it was.
    for (int32_t id : ids) {
        // The kind is compared as well as the id, so a conference or library item cannot pass for
        // a file.
        bool listed = std::any_of(results.items.begin(), results.items.end(), [id](const auto& i) {
            return i.kind == offline::ItemKind::File && i.fileId == id;
        });
        if (!listed) {
            throw BoardError("file " + std::to_string(id) + " is not in the results");
        }
        // The pairs added by this loop are searched too, so --file 7 --file 7 adds one pair. A
        // file that was already tagged keeps the status it has.
        bool tagged = std::any_of(tags.pairs.begin(), tags.pairs.end(),
                                  [id](const offline::TagPair& p) { return p.id == id; });
        if (!tagged) {
            tags.pairs.push_back({id, KW_TAG_TAGGED});
        }
    }
    // The flags come from this run's options alone: a later run without --prompt saves the file
    // without that flag, even if it adds no tag.
    int32_t flags = (prompt ? offline::kTagFlagPromptAtLogon : 0) |
                    (delete_when_done ? offline::kTagFlagDeleteWhenAllDownloaded : 0);
    // Old and new pairs are written together, so the count printed next is the total in the file,
    // not the number just added.
    write_tag_file(home, flags, tags.pairs);
    std::cout << tags.pairs.size() << " file" << (tags.pairs.size() == 1 ? "" : "s")
              << " tagged in " << (home.path() / offline::kTagFileLeaf).string() << "\n";
}

} // namespace

void add_results_command(CLI::App& app) {
    // The options are bound by reference and filled in while main parses, after this function has
    // returned. The shared pointer copied into the callback keeps them alive until then; first is
    // the board's folder, second the login.
    auto o = std::make_shared<std::pair<std::string, std::string>>();
    CLI::App* results = app.add_subcommand(
        "results", "Show the tree of a caller's results file, with the status of tagged files.");
    results->add_option("--board", o->first, "Folder of the board")->required();
    results->add_option("--caller", o->second, "Login of the caller")->required();
    results->callback([o]() { show_tree(o->first, o->second); });
}

void add_tag_command(CLI::App& app) {
    struct Options {
        std::string folder;
        std::string login;
        std::vector<int32_t> ids;
        bool prompt = false;
        bool delete_when_done = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* tag = app.add_subcommand(
        "tag", "Tag files of a caller's results for the next call, as the Keyword Vantrel does, "
               "and save the caller's keyword.tag.");
    tag->add_option("--board", o->folder, "Folder of the board")->required();
    tag->add_option("--caller", o->login, "Login of the caller")->required();
    tag->add_option("--file", o->ids, "Id of a file to tag (repeatable)")->required();
    tag->add_flag("--prompt", o->prompt, "Be asked at the next call before the download");
    tag->add_flag("--delete-when-done", o->delete_when_done,
                  "Delete the tag file once every file is downloaded");
    tag->callback(
        [o]() { tag_files(o->folder, o->login, o->ids, o->prompt, o->delete_when_done); });
}

} // namespace board
