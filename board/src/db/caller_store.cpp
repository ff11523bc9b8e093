/*
 * Keeps callers' rows together with what lies in tables beside them: their terms, their offline
 * folder and the mark of never having called. Writes that touch several of these tables are
 * committed together. The constructor finds out which of the two optional tables the board has and
 * picks a piece of SQL for each, which find() builds into its query. The statements for account()
 * and meets() are prepared once and reset after each use; the others are prepared per call.
 */
#include "db/caller_store.hpp"

#include "db/account_fields.hpp"

#include <optional>

namespace board {

namespace {

// A board older than calls over the line, read as it is: no offline folders.
const char* offline_folder_column(Database& db) {
    // SQLite will not prepare a statement that names a table the database lacks, so the table is
    // looked up first and a constant takes the place of the subquery when it is absent.
    bool there =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CallerLine'")
            .step();
    // COALESCE makes a caller without a CallerLine row read as an empty folder instead of NULL.
    return there ? "COALESCE((SELECT OfflineFolder FROM CallerLine WHERE CallerID = Caller.ID), '')"
                 : "''";
}

// A board older than the callers who never called knows of none.
const char* never_called_column(Database& db) {
    bool there =
        db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'NeverCalled'")
            .step();
    return there ? "EXISTS (SELECT 1 FROM NeverCalled WHERE CallerID = Caller.ID)" : "0";
}

} // namespace

// The two column expressions are chosen here once, so a table created later is not noticed by a
// store that already exists.
CallerStore::CallerStore(Database& db)
    : db_(db), offline_folder_(offline_folder_column(db)), never_called_(never_called_column(db)),
      account_(db,
               (std::string("SELECT ") + account_columns + " FROM Caller WHERE ID = ?1").c_str()),
      meets_(db, "SELECT 1 FROM CallerTerm WHERE CallerID = ?1 AND Term = ?2") {}

int64_t CallerStore::add(const CallerRow& c) {
    Transaction transaction(db_);
    Statement insert = db_.prepare(
        (std::string("INSERT INTO Caller (Login, FirstName, SecondName, LastCall, Folder, ") +
         account_columns +
         ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)")
            .c_str());
    insert.bind(1, c.login)
        .bind(2, c.first_name)
        .bind(3, c.second_name)
        .bind(4, c.last_call)
        .bind(5, c.folder);
    // The ten account columns take parameters 6 to 15, after the five bound above; the column list
    // and bind_account() must keep the same order.
    bind_account(insert, 6, c.account);
    insert.run();
    // Has to be read before the terms and the offline folder are written, since a further insert
    // can replace the connection's last ID.
    int64_t id = db_.last_insert_id();
    put_terms(id, c.terms);
    put_offline_folder(id, c.offline_folder);
    transaction.commit();
    return id;
}

void CallerStore::update(const CallerRow& c) {
    Transaction transaction(db_);
    // Login, Folder and LastCall are not in the list, so changes to them in c are not stored;
    // set_last_call() writes the last of these. The account takes parameters 4 to 13 here.
    Statement update =
        db_.prepare((std::string("UPDATE Caller SET (FirstName, SecondName, ") + account_columns +
                     ") = (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) "
                     "WHERE ID = ?1")
                        .c_str());
    update.bind(1, c.id).bind(2, c.first_name).bind(3, c.second_name);
    bind_account(update, 4, c.account);
    update.run();
    // The terms are replaced as a whole: without the delete, a term dropped from the list would
    // stay with the caller.
    db_.prepare("DELETE FROM CallerTerm WHERE CallerID = ?1").bind(1, c.id).run();
    put_terms(c.id, c.terms);
    put_offline_folder(c.id, c.offline_folder);
    transaction.commit();
}

void CallerStore::put_terms(int64_t caller_id, const std::vector<std::string>& terms) {
    Statement term =
        db_.prepare("INSERT OR IGNORE INTO CallerTerm (CallerID, Term) VALUES (?1, ?2)");
    // One prepared statement is bound and run again for each term; an empty list writes nothing.
    for (const std::string& t : terms) {
        term.bind(1, caller_id).bind(2, t).run();
    }
}

void CallerStore::put_offline_folder(int64_t caller_id, const std::string& folder) {
    db_.prepare("INSERT INTO CallerLine (CallerID, OfflineFolder) VALUES (?1, ?2) "
                "ON CONFLICT (CallerID) DO UPDATE SET OfflineFolder = excluded.OfflineFolder")
        .bind(1, caller_id)
        .bind(2, folder)
        .run();
}

std::optional<CallerRow> CallerStore::find(const std::string& login) {
    const std::string select = std::string("SELECT ID, Login, FirstName, SecondName, LastCall, "
                                           "Folder, ") +
                               offline_folder_ + ", " + never_called_ + ", " + account_columns +
                               " FROM Caller WHERE ";
    // As callers type them: the login exactly as typed, through its index;
    // else, on a board that has logins differing only in case, the first
    // added of them, in the order of the table, so that neither is sorted.
    Statement exact = db_.prepare((select + "Login = ?1").c_str());
    exact.bind(1, login);
    std::optional<Statement> any_case;
    if (!exact.step()) {
        // With "Bob" as ID 3 and "BOB" as ID 5, typing "BOB" finds 5 through the exact query,
        // while "bob" falls through to this one and finds 3. NOCASE folds only the ASCII letters,
        // so accented letters must still match exactly.
        any_case.emplace(
            db_.prepare((select + "Login = ?1 COLLATE NOCASE ORDER BY ID LIMIT 1").c_str()));
        any_case->bind(1, login);
        if (!any_case->step()) {
            return std::nullopt;
        }
    }
    // Both statements live to the end of the function, so the reference stays good while the row
    // is read.
    const Statement& s = any_case ? *any_case : exact;
    CallerRow c;
    c.id = s.integer(0);
    c.login = s.text(1);
    c.first_name = s.text(2);
    c.second_name = s.text(3);
    c.last_call = static_cast<int32_t>(s.integer(4));
    c.folder = s.text(5);
    c.offline_folder = s.text(6);
    c.never_called = s.integer(7) != 0;
    // Columns 0 to 5 are the fixed ones, 6 and 7 the two chosen by the constructor, and the
    // account starts at 8; a column put before it shifts this number.
    c.account = account_at(s, 8);
    Statement terms = db_.prepare("SELECT Term FROM CallerTerm WHERE CallerID = ?1 ORDER BY Term");
    terms.bind(1, c.id);
    while (terms.step()) {
        c.terms.push_back(terms.text(0));
    }
    return c;
}

std::optional<std::string> CallerStore::folder_of(int64_t caller_id) {
    Statement s = db_.prepare("SELECT Folder FROM Caller WHERE ID = ?1");
    s.bind(1, caller_id);
    // No such caller gives nullopt, which differs from a caller whose folder is an empty text.
    if (!s.step()) {
        return std::nullopt;
    }
    return s.text(0);
}

std::vector<std::pair<std::string, std::string>> CallerStore::folders() {
    Statement s = db_.prepare("SELECT Login, Folder FROM Caller");
    std::vector<std::pair<std::string, std::string>> found;
    while (s.step()) {
        found.emplace_back(s.text(0), s.text(1));
    }
    return found;
}

Account CallerStore::account(int64_t caller_id) {
    account_.bind(1, caller_id);
    // An ID without a row gives this default account, not an error.
    Account a;
    if (account_.step()) {
        a = account_at(account_, 0);
    }
    account_.reset();
    return a;
}

bool CallerStore::meets(int64_t caller_id, const std::string& term) {
    meets_.bind(1, caller_id).bind(2, term);
    bool found = meets_.step();
    meets_.reset();
    return found;
}

void CallerStore::set_never_called(int64_t caller_id) {
    // Marking a caller who is already marked is meant to pass quietly, hence OR IGNORE.
    db_.prepare("INSERT OR IGNORE INTO NeverCalled (CallerID) VALUES (?1)")
        .bind(1, caller_id)
        .run();
}

void CallerStore::set_last_call(int64_t caller_id, int32_t when) {
    // The mark and the time change together, because last_call means the time of adding for as
    // long as the mark is there.
    Transaction transaction(db_);
    db_.prepare("DELETE FROM NeverCalled WHERE CallerID = ?1").bind(1, caller_id).run();
    db_.prepare("UPDATE Caller SET LastCall = ?2 WHERE ID = ?1")
        .bind(1, caller_id)
        .bind(2, when)
        .run();
    transaction.commit();
}

int64_t CallerStore::download_count(int64_t caller_id) {
    Statement s = db_.prepare("SELECT COUNT(*) FROM Download WHERE CallerID = ?1");
    s.bind(1, caller_id);
    // An aggregate gives a row in any case, so a caller without downloads counts 0.
    s.step();
    return s.integer(0);
}

} // namespace board
