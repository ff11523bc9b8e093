#include "db/listed_ids.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <sqlite3.h>

namespace board {
namespace {

// The type SQLite checks a bound pointer against: no other value reads as
// a list.
constexpr const char* pointer_type = "board.ListedIds";

void listed_function(sqlite3_context* context, int, sqlite3_value** values) {
    auto* listed = static_cast<ListedIds*>(sqlite3_value_pointer(values[1], pointer_type));
    sqlite3_result_int(context, listed != nullptr && listed->holds(sqlite3_value_int64(values[0])));
}

} // namespace

bool ListedIds::holds(int64_t id) {
    // The IDs before next_ lie below the one asked for, unless the pass
    // went back: then the look starts again at the first.
    if (next_ > 0 && ids_[next_ - 1] >= id) {
        next_ = 0;
    }
    auto from = ids_.begin() + static_cast<std::ptrdiff_t>(next_);
    auto at = std::lower_bound(from, ids_.end(), id,
                               [](int32_t listed, int64_t wanted) { return listed < wanted; });
    next_ = static_cast<size_t>(at - ids_.begin());
    return at != ids_.end() && *at == id;
}

void bind_listed(Statement& statement, int index, ListedIds& listed) {
    statement.bind_pointer(index, &listed, pointer_type);
}

void add_listed_function(Database& db) {
    // Only the board's own statements can bind a list: none in a trigger or
    // a view.
    constexpr int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    if (sqlite3_create_function_v2(db.handle(), "listed", 2, flags, nullptr, listed_function,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw BoardError("cannot add the function listed");
    }
}

} // namespace board
