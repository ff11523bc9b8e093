/*
 * Stores, lists and deletes callers' public keys. Adding and removing learn their outcome by
 * comparing the connection's count of changes before and after the statement, inside one
 * transaction; an unchanged count means that nothing was written.
 */
#include "db/caller_keys.hpp"

namespace board {

bool CallerKeys::add(int64_t caller_id, const CallerKeyRow& key) {
    Transaction transaction(db_);
    int64_t before = db_.changes_made();
    // OR IGNORE passes over a key that breaks a uniqueness rule of the table instead of failing,
    // so the stored comment is kept and the new one dropped.
    db_.prepare("INSERT OR IGNORE INTO CallerKey (CallerID, KeyType, KeyText, Comment) "
                "VALUES (?1, ?2, ?3, ?4)")
        .bind(1, caller_id)
        .bind(2, key.type)
        .bind(3, key.text)
        .bind(4, key.comment)
        .run();
    bool added = db_.changes_made() > before;
    transaction.commit();
    return added;
}

std::vector<CallerKeyRow> CallerKeys::of(int64_t caller_id) {
    Statement s = db_.prepare("SELECT KeyType, KeyText, Comment FROM CallerKey WHERE CallerID = ?1 "
                              "ORDER BY KeyType, KeyText");
    s.bind(1, caller_id);
    std::vector<CallerKeyRow> keys;
    while (s.step()) {
        keys.push_back({s.text(0), s.text(1), s.text(2)});
    }
    return keys;
}

bool CallerKeys::remove(int64_t caller_id, const CallerKeyRow& key) {
    Transaction transaction(db_);
    int64_t before = db_.changes_made();
    // The comment takes no part in the match: type and text alone name the key.
    db_.prepare("DELETE FROM CallerKey WHERE CallerID = ?1 AND KeyType = ?2 AND KeyText = ?3")
        .bind(1, caller_id)
        .bind(2, key.type)
        .bind(3, key.text)
        .run();
    bool removed = db_.changes_made() > before;
    transaction.commit();
    return removed;
}

} // namespace board
