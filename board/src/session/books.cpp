#include "session/books.hpp"

#include "disk/disk_error.hpp"
#include "disk/new_file.hpp"
#include "site/caller_files.hpp"
#include "site/session_lock.hpp"

#include <unordered_map>

namespace board {
namespace {

// Whether the copy a stopped download left is there as the board made it, a
// regular file; anything else of its name the caller put there.
bool copy_left(const std::optional<Folder>& downloads, const std::string& part) {
    auto there = downloads ? downloads->entry(part) : std::nullopt;
    return there && S_ISREG(there->st_mode);
}

void settle_download(DownloadJournal& journal, const JournalEntry& e,
                     const std::optional<Folder>& downloads) {
    if (e.state == JournalEntry::State::sent) {
        // Its data went out whole over the line: the charge is owed.
        journal.charge_delivered(e);
        return;
    }
    std::string part = e.part_name();
    bool left = copy_left(downloads, part);
    if (e.state == JournalEntry::State::pending) {
        if (left) {
            downloads->remove(part);
        }
        journal.undo(e);
        return;
    }
    if (left) {
        try {
            take_name(*downloads, part, e.target);
            journal.finish(e);
        } catch (const DiskError&) {
            downloads->remove(part);
            journal.refund(e);
        }
        return;
    }
    auto named = downloads ? downloads->entry(e.target) : std::nullopt;
    if (named && S_ISREG(named->st_mode)) {
        journal.finish(e);
    } else {
        journal.refund(e);
    }
}

// New files of the board's own that a stopped process left half written.
void sweep_parts(const Folder& home) {
    for (const std::string leaf : {results_file_leaf, "keyword.tag"}) {
        std::string start = "." + leaf + ".";
        std::error_code error;
        // With the error code passed in, a folder that cannot be opened gives an empty loop
        // instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(home.path(), error)) {
            std::string name = entry.path().filename().string();
            // A folder of such a name is none of the board's: the caller made it.
            auto there = home.entry(name);
            if (name.starts_with(start) && name.ends_with(".part") && there &&
                !S_ISDIR(there->st_mode)) {
                home.remove(name);
            }
        }
    }
}

} // namespace

void settle_books(BoardSite& site, int64_t caller_id, const Folder& home) {
    std::vector<JournalEntry> entries = site.journal().unsettled(caller_id);
    if (!entries.empty()) {
        std::optional<Folder> downloads;
        try {
            downloads = home.inside(downloads_leaf, false);
        } catch (const DiskError&) {
            // No downloads folder: no copy reached the caller.
        }
        // Without a downloads folder, both file checks come out empty: pending entries are undone
        // and charged ones refunded.
        for (const JournalEntry& e : entries) {
            settle_download(site.journal(), e, downloads);
        }
    }
    sweep_parts(home);
    if (!site.journal().kept_statuses(caller_id).empty()) {
        try {
            write_back_statuses(site, caller_id, home);
        } catch (const DiskError&) {
            // The statuses stay in the journal; the tagged run says why.
        }
    }
}

std::optional<offline::TagFile> write_back_statuses(BoardSite& site, int64_t caller_id,
                                                    const Folder& home) {
    std::vector<offline::TagPair> kept = site.journal().kept_statuses(caller_id);
    std::optional<offline::TagFile> tags = read_tag_file(home);
    if (tags && !kept.empty()) {
        std::unordered_map<int32_t, int16_t> status_of;
        for (const offline::TagPair& p : kept) {
            // If an id was kept twice, the later status wins. A kept pair of id 7 and status 2
            // changes the status of each tag pair with id 7 to 2; ids missing from the tag file
            // are passed over.
            status_of[p.id] = p.status;
        }
        for (offline::TagPair& pair : tags->pairs) {
            if (auto it = status_of.find(pair.id); it != status_of.end()) {
                pair.status = it->second;
            }
        }
        write_tag_file(home, tags->flags.value_or(0), tags->pairs);
    }
    // Forgetting comes after the rewrite, so a write that throws leaves the statuses in the
    // journal. They are forgotten without a tag file too, as there is then nothing to write them
    // into.
    if (!kept.empty()) {
        site.journal().forget_statuses(caller_id);
    }
    return tags;
}

std::vector<std::string> settle_idle_callers(BoardSite& site) {
    std::vector<std::string> notes;
    for (int64_t id : site.journal().callers_to_settle()) {
        try {
            std::optional<SessionLock> lock = SessionLock::take(site.paths(), id);
            auto folder = site.callers().folder_of(id);
            // A caller whose lock is not obtained, or who has no folder, is passed over without a
            // note. The lock lives until the end of the try block and so covers the whole
            // settling.
            if (lock && folder) {
                settle_books(site, id, open_caller_folder(site.paths(), *folder));
            }
        } catch (const BoardError& e) {
            // One caller's failure becomes a note, and the loop goes on to the next caller.
            notes.push_back("the books of caller " + std::to_string(id) +
                            " are left for later: " + e.what());
        }
    }
    return notes;
}

} // namespace board
