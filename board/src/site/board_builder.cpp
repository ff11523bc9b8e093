/*
 * Sets up a board on disk and adds callers to one. Both functions check their input before they
 * make folders, and throw BoardError on a refusal. create_board() makes the folders first, then
 * the database inside them, and the plug-in's settings file last. add_caller() settles the
 * caller's folder, compares it with those of all callers in the store, and only then makes it and
 * stores the row.
 */
#include "site/board_builder.hpp"

#include "db/database.hpp"
#include "db/schema.hpp"
#include "disk/folder.hpp"
#include "disk/new_file.hpp"
#include "errors/board_error.hpp"
#include "site/settings_file.hpp"
#include "text/expression_check.hpp"

#include <algorithm>

namespace board {

void create_board(const BoardPaths& paths, const BoardPlan& plan) {
    if (std::filesystem::exists(paths.database)) {
        throw BoardError("a board exists already at " + paths.root.string() +
                         "; give another --board folder, or change this one with kwboard's "
                         "other commands (kwboard --help)");
    }
    // The flag and the drive letters are dealt with before the first folder is made, so a plan
    // refused here leaves nothing on disk.
    check_expression("the board's default download flag", plan.dl_flag);
    std::string cd_drives = cd_drive_letters(plan.cd_drives);
    for (const std::filesystem::path& folder :
         {paths.root, paths.drives, paths.callers, paths.sessions}) {
        make_folders(folder);
    }
    Database db(paths.database, Database::Mode::create);
    db.use_wal();
    create_schema(db);
    BoardStore(db).put_settings({plan.system_name, plan.dl_flag});
    write_plugin_settings(paths, {cd_drives, paths.activity_log.string()});
}

namespace {

// One folder, one caller: a caller whose folder holds or lies in another's
// would read that caller's tag file, take their downloads and settle their
// half-written files, past the one-session-per-caller lock.
void refuse_shared_folder(const BoardPaths& paths, CallerStore& callers,
                          const std::filesystem::path& home) {
    // Compares whole path parts, not characters: /b/al and /b/al/x are nested, as the first ends
    // where they part, but /b/al and /b/alice are not. Equal paths count as nested too.
    auto nested = [](const std::filesystem::path& a, const std::filesystem::path& b) {
        auto [end, rest] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return end == a.end() || rest == b.end();
    };
    // Links in the part that exists are resolved on both sides, so two names for one folder
    // compare equal; weakly_canonical also accepts a folder not made yet.
    std::filesystem::path wanted = std::filesystem::weakly_canonical(home);
    for (const auto& [login, folder] : callers.folders()) {
        std::filesystem::path theirs = std::filesystem::weakly_canonical(paths.resolve(folder));
        if (nested(wanted, theirs)) {
            throw BoardError("the folder " + home.string() + " is caller \"" + login +
                             "\"'s, or holds it or lies in it: each caller has a folder of their "
                             "own");
        }
    }
}

} // namespace

int64_t add_caller(const BoardPaths& paths, CallerStore& callers, CallerRow caller) {
    if (!is_valid_login(caller.login)) {
        throw BoardError("a login has 1 to 20 letters, digits, \"-\" or \"_\": \"" + caller.login +
                         "\"");
    }
    // The match may differ in case from the login asked for; the message then shows the stored
    // spelling and explains why it clashes.
    if (auto existing = callers.find(caller.login)) {
        throw BoardError(
            "the board has a caller \"" + existing->login + "\" already" +
            (existing->login == caller.login ? "" : "; logins are the same whatever their case"));
    }
    // Kept relative to the board's folder, so that the board can be moved;
    // a folder the sysop gives elsewhere is kept absolute.
    caller.folder = caller.folder.empty() ? (paths.callers.filename() / caller.login).string()
                                          : std::filesystem::absolute(caller.folder).string();
    // Without a folder given, login "anna" is stored as callers/anna and resolved here under the
    // board's folder.
    std::filesystem::path home = paths.resolve(caller.folder);
    refuse_shared_folder(paths, callers, home);
    make_folders(home);
    // The row is added last, so a folder that is refused or cannot be made leaves no caller in the
    // database.
    return callers.add(caller);
}

} // namespace board
