#include "site/board_site.hpp"

#include "db/search_index.hpp"

namespace board {

BoardSite::BoardSite(const std::filesystem::path& root, Clock clock)
    : paths_(root), db_(paths_.database, Database::Mode::open_existing), board_(db_), callers_(db_),
      clock_(clock) {
    create_search_index(db_);
}

} // namespace board
