/*
 * Keeps two columns of the Caller table, adding them first where they are missing, so constructing
 * a LineAccounts may write to the database.
 */
#include "db/line_accounts.hpp"

namespace board {
namespace {

bool has_line_columns(Database& db) {
    // One column stands for both, since they are added in a single transaction.
    return db.prepare("SELECT 1 FROM pragma_table_info('Caller') WHERE name = 'PasswordHash'")
        .step();
}

} // namespace

void add_line_columns(Database& db) {
    if (has_line_columns(db)) {
        return;
    }
    Transaction transaction(db);
    // Old rows get NULL for the hash, meaning no password yet. The folder is NOT NULL, so SQLite
    // demands a default for the rows already there.
    db.execute("ALTER TABLE Caller ADD COLUMN PasswordHash TEXT;"
               "ALTER TABLE Caller ADD COLUMN OfflineFolder TEXT NOT NULL DEFAULT '';");
    transaction.commit();
}

LineAccounts::LineAccounts(Database& db) : db_(db) {
    add_line_columns(db_);
}

std::optional<std::string> LineAccounts::password_hash(int64_t caller_id) {
    Statement s = db_.prepare("SELECT PasswordHash FROM Caller WHERE ID = ?1");
    s.bind(1, caller_id);
    // An unknown caller and one with a NULL hash give the same answer.
    if (!s.step() || s.is_null(0)) {
        return std::nullopt;
    }
    return s.text(0);
}

void LineAccounts::set_password_hash(int64_t caller_id, const std::string& hash) {
    Transaction transaction(db_);
    // An id without a row changes nothing and raises no error.
    db_.prepare("UPDATE Caller SET PasswordHash = ?2 WHERE ID = ?1")
        .bind(1, caller_id)
        .bind(2, hash)
        .run();
    transaction.commit();
}

std::string LineAccounts::offline_folder(int64_t caller_id) {
    Statement s = db_.prepare("SELECT OfflineFolder FROM Caller WHERE ID = ?1");
    s.bind(1, caller_id);
    // An unknown caller gets the same empty text as one whose folder was never set.
    return s.step() ? s.text(0) : std::string();
}

void LineAccounts::set_offline_folder(int64_t caller_id, const std::string& folder) {
    Transaction transaction(db_);
    db_.prepare("UPDATE Caller SET OfflineFolder = ?2 WHERE ID = ?1")
        .bind(1, caller_id)
        .bind(2, folder)
        .run();
    transaction.commit();
}

} // namespace board
