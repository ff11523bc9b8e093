#include "site/board_site.hpp"

#include "db/schema.hpp"
#include "db/search_index.hpp"
#include "disk/folder.hpp"
#include "errors/board_error.hpp"

namespace board {
namespace {

// Checks the board's mark before anything else touches the database, and
// brings an older board up to date when it may be written.
std::optional<std::string> checked(Database& db, const BoardPaths& paths,
                                   BoardSite::Access access) {
    switch (make_of(db)) {
    case BoardMake::none:
        throw BoardError(paths.database.string() +
                         " is not a kwboard board; kwboard leaves it as it is");
    case BoardMake::newer:
        throw BoardError(paths.database.string() +
                         " is a board of a newer kwboard; this one leaves it as it is");
    case BoardMake::older:
        if (access == BoardSite::Access::read) {
            return "the board at " + paths.root.string() +
                   " was made by an older kwboard; it is brought up to date when next written";
        }
        db.use_wal();
        bring_up_to_date(db);
        return "the board at " + paths.root.string() +
               " was made by an older kwboard and is brought up to date";
    case BoardMake::current:
        if (access == BoardSite::Access::write) {
            db.use_wal();
            // A sysop's tool may have dropped a part of the search index.
            create_search_index(db);
        }
        break;
    }
    return std::nullopt;
}

// The board's database file, when it is one SQLite can open without
// waiting: a FIFO or a device in its place would hold kwboard for ever.
const std::filesystem::path& database_file(const BoardPaths& paths) {
    struct stat st {};
    if (::stat(paths.database.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw BoardError(paths.database.string() + " is " + kind_of(st) +
                         ", not a board; kwboard leaves it as it is");
    }
    return paths.database;
}

} // namespace

BoardSite::BoardSite(const std::filesystem::path& root, Clock clock, Access access)
    : paths_(root),
      db_(database_file(paths_),
          access == Access::read ? Database::Mode::read_only : Database::Mode::open_existing),
      make_note_(checked(db_, paths_, access)), board_(db_), callers_(db_), journal_(db_),
      drives_(paths_, DriveStore(db_).drives()), clock_(clock) {}

} // namespace board
