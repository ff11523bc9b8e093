#include "db/database.hpp"

#include "db/search_index.hpp"

#include <sqlite3.h>

namespace board {
namespace {

std::string message_of(sqlite3* db, const char* what) {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

} // namespace

Database::Database(const std::filesystem::path& file, Mode mode) {
    // One thread uses a connection: no mutex around every call.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                (mode == Mode::create ? SQLITE_OPEN_CREATE : 0);
    if (mode == Mode::open_existing && !std::filesystem::exists(file)) {
        throw BoardError("no board database at " + file.string());
    }
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = message_of(db_, ("cannot open " + file.string()).c_str());
        sqlite3_close(db_);
        db_ = nullptr;
        throw BoardError(message);
    }
    sqlite3_busy_timeout(db_, 5000);
    // A file that is no database is found out here, and the destructor of a
    // half-made connection never runs.
    try {
        execute("PRAGMA journal_mode=WAL");
        execute("PRAGMA foreign_keys=ON");
        add_search_functions(*this);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = std::string(sql) + ": " + (error ? error : "failed");
        sqlite3_free(error);
        throw BoardError(message);
    }
}

Statement Database::prepare(const char* sql) {
    return Statement(*this, sql);
}

int64_t Database::last_insert_id() const {
    return sqlite3_last_insert_rowid(db_);
}

int64_t Database::changes_made() const {
    return sqlite3_total_changes64(db_);
}

Statement::Statement(Database& db, const char* sql) : db_(&db) {
    check(sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr), sql);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) {
        throw BoardError(message_of(db_->handle(), what));
    }
}

Statement& Statement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw BoardError(message_of(db_->handle(), sqlite3_sql(stmt_)));
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    return std::string(text_view(column));
}

std::string_view Statement::text_view(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    int length = sqlite3_column_bytes(stmt_, column);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(length))
             : std::string_view();
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db) : db_(db) {
    db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    db_.execute("COMMIT");
    done_ = true;
}

} // namespace board
