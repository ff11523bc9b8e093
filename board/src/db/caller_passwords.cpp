/*
 * Looks up and stores password hashes by caller ID in the CallerLine table; the hash arrives ready
 * made and is kept as text.
 */
#include "db/caller_passwords.hpp"

namespace board {

std::optional<std::string> CallerPasswords::hash_of(int64_t caller_id) {
    Statement s = db_.prepare("SELECT PasswordHash FROM CallerLine WHERE CallerID = ?1");
    s.bind(1, caller_id);
    // A caller without a row and one whose hash is NULL are treated alike.
    if (!s.step() || s.is_null(0)) {
        return std::nullopt;
    }
    return s.text(0);
}

void CallerPasswords::set(int64_t caller_id, const std::string& hash) {
    Transaction transaction(db_);
    // For an existing row the upsert replaces the hash alone; the row's other columns keep their
    // values.
    db_.prepare("INSERT INTO CallerLine (CallerID, PasswordHash) VALUES (?1, ?2) "
                "ON CONFLICT (CallerID) DO UPDATE SET PasswordHash = excluded.PasswordHash")
        .bind(1, caller_id)
        .bind(2, hash)
        .run();
    transaction.commit();
}

} // namespace board
