/*
 * Stores one yes-or-no answer per caller as 1 or 0, where a missing row means there is no answer
 * yet.
 */
#include "db/caller_terminals.hpp"

namespace board {

std::optional<bool> CallerTerminals::takes_utf8(int64_t caller_id) {
    Statement s = db_.prepare("SELECT Utf8 FROM CallerTerminal WHERE CallerID = ?1");
    s.bind(1, caller_id);
    if (!s.step()) {
        return std::nullopt;
    }
    return s.integer(0) != 0;
}

// The upsert relies on CallerID being unique; a second answer replaces the first.
void CallerTerminals::set(int64_t caller_id, bool utf8) {
    db_.prepare("INSERT INTO CallerTerminal (CallerID, Utf8) VALUES (?1, ?2) "
                "ON CONFLICT (CallerID) DO UPDATE SET Utf8 = excluded.Utf8")
        .bind(1, caller_id)
        .bind(2, int64_t{utf8 ? 1 : 0})
        .run();
}

} // namespace board
