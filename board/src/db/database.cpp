#include "db/database.hpp"

#include "db/listed_ids.hpp"
#include "db/search_index.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sqlite3.h>
#include <unistd.h>

namespace board {
namespace {

std::string message_of(sqlite3* db, const char* what) {
    // sqlite3_open_v2 leaves the handle null only when it has no memory for one, hence the fixed
    // text.
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// The file as an SQLite URI that opens it as one no process changes: the
// only way to read a database in WAL mode that lies where nothing can be
// written, not even the shared-memory file beside it.
std::string immutable_uri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        // These three have a meaning of their own in a URI: a file named a#1.db would end at the
        // #, so it is written a%231.db.
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// A database in WAL mode is read beside its shared-memory file, which SQLite
// makes on opening: a folder that cannot be written refuses it (READONLY), a
// read-only mount refuses to make it at all (CANTOPEN).
bool cannot_share_reading(int rc) {
    return (rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_CANTOPEN;
}

// Whether the database and the folder its log files go in may be written
// (a read-only mount may not).
bool writable(const std::filesystem::path& file) {
    std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

bool exists_unwritable(const std::filesystem::path& path) {
    return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0;
}

// Read as immutable, the database is read without its write-ahead log: a log
// left with changes in it (by a board that stopped without closing) would go
// unseen, so such a board is not read at all.
void refuse_unread_log(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path log = file.string() + "-wal";
    uintmax_t size = std::filesystem::file_size(log, error);
    if (!error && size > 0) {
        throw BoardError(file.string() + " cannot be read here: its write-ahead log " +
                         log.string() +
                         " holds changes that only a board that can be written takes in; open "
                         "the board once where it can be written");
    }
}

// SQLite makes a new database file with the umask's permissions, and its
// write-ahead log and shared-memory file with the database file's: made
// first, empty and the board user's alone, all three are.
void make_private(const std::filesystem::path& file) {
    if (file == ":memory:") {
        return;
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw BoardError("cannot make " + file.string() + ": " +
                         std::error_code(errno, std::generic_category()).message());
    }
    ::close(fd);
}

} // namespace

Database::Database(const std::filesystem::path& file, Mode mode) {
    // One thread uses a connection: no mutex around every call.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::open_existing:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::read_only:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    if (mode != Mode::create && !std::filesystem::exists(file)) {
        throw BoardError("no board database at " + file.string() +
                         " (kwboard create --board FOLDER makes a board)");
    }
    if (mode == Mode::create) {
        make_private(file);
    }
    open(file.string(), flags);
    // A file that is no database is found out here, by reading its header
    // only, and the destructor of a half-made connection never runs.
    int rc = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (mode == Mode::read_only && cannot_share_reading(rc)) {
        sqlite3_close(db_);
        db_ = nullptr;
        refuse_unread_log(file);
        open(immutable_uri(file), flags | SQLITE_OPEN_URI);
        rc = sqlite3_exec(db_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    try {
        if ((rc & 0xFF) == SQLITE_CANTOPEN && mode == Mode::open_existing && !writable(file)) {
            rc = SQLITE_READONLY;
        }
        if (rc != SQLITE_OK) {
            fail(rc, "reading " + file.string());
        }
        execute("PRAGMA foreign_keys=ON");
        add_search_functions(*this);
        add_listed_function(*this);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

void Database::open(const std::string& name, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = message_of(db_, ("cannot open " + name).c_str());
        // A failed open usually still yields a handle. It owns the error text, so the message is
        // made first and the handle closed after.
        sqlite3_close(db_);
        db_ = nullptr;
        throw BoardError(message);
    }
    // The timeout belongs to the connection, so the second open of a read-only board has to set it
    // again.
    set_lock_wait(lock_wait_);
}

Database::~Database() {
    for (auto& [sql, statement] : idle_) {
        sqlite3_finalize(statement);
    }
    sqlite3_close(db_);
}

sqlite3_stmt* Database::take_statement(const char* sql) {
    if (auto kept = idle_.find(sql); kept != idle_.end()) {
        sqlite3_stmt* statement = kept->second;
        idle_.erase(kept);
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc, sql);
    }
    return statement;
}

void Database::give_back(sqlite3_stmt* statement) noexcept {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    try {
        if (idle_.size() < idle_limit && idle_.emplace(sqlite3_sql(statement), statement).second) {
            return;
        }
    } catch (const std::bad_alloc&) {
        // Kept or not, the statement is done with.
    }
    sqlite3_finalize(statement);
}

void Database::use_wal() {
    execute("PRAGMA journal_mode=WAL");
}

void Database::set_lock_wait(std::chrono::milliseconds wait) {
    lock_wait_ = wait;
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

std::optional<std::filesystem::path> unwritable_part(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path part = file.string() + suffix;
        if (exists_unwritable(part)) {
            return part;
        }
    }
    std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
    if (exists_unwritable(folder)) {
        return folder;
    }
    return std::nullopt;
}

ShorterLockWait::ShorterLockWait(Database& db, std::chrono::milliseconds wait)
    : db_(db), before_(db.lock_wait()) {
    db_.set_lock_wait(std::min(before_, wait));
}

ShorterLockWait::~ShorterLockWait() {
    db_.set_lock_wait(before_);
}

void Database::fail(int rc, const std::string& what) const {
    if ((rc & 0xFF) == SQLITE_READONLY) {
        const char* file = sqlite3_db_filename(db_, "main");
        auto part = file && *file ? unwritable_part(file) : std::nullopt;
        throw BoardError(what + ": the board is read-only here (" + sqlite3_errmsg(db_) + ")" +
                         (part ? "; the board's user cannot write " + part->string() : ""));
    }
    if ((rc & 0xFF) == SQLITE_BUSY) {
        char waited[32];
        std::snprintf(waited, sizeof waited, "%.1f",
                      static_cast<double>(lock_wait_.count()) / 1000);
        throw DatabaseLocked(
            std::string("the board's database is locked by another program: waited ") + waited +
            " s for it in vain (" + what + ")");
    }
    throw BoardError(message_of(db_, what.c_str()));
}

void Database::execute(const char* sql) {
    // Takes several statements in one string and drops any rows. When one fails, those before it
    // stay in force unless a transaction is open around them.
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, sql);
    }
}

Statement Database::prepare(const char* sql) {
    return Statement(*this, sql);
}

int64_t Database::last_insert_id() const {
    // The value belongs to the connection, so read it before the next insert.
    return sqlite3_last_insert_rowid(db_);
}

int64_t Database::changes_made() const {
    return sqlite3_total_changes64(db_);
}

Statement::Statement(Database& db, const char* sql) : db_(&db), stmt_(db.take_statement(sql)) {}

Statement::~Statement() {
    if (stmt_ != nullptr) {
        db_->give_back(stmt_);
    }
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // Finalizing null does nothing, so the moved-from statement can be destroyed without ending
    // the one handed on.
    other.stmt_ = nullptr;
}

void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) {
        db_->fail(rc, what);
    }
}

Statement& Statement::bind(int index, int64_t value) {
    check(sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary may be bound and gone
    // before the step.
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

Statement& Statement::bind_pointer(int index, void* pointer, const char* type) {
    check(sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr), "bind");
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
    db_->fail(rc, sqlite3_sql(stmt_));
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // The result is ignored because it repeats a failure step has already thrown. Clearing sets
    // the parameters to NULL, so each must be bound again before the next use.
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
    // The length is asked after the text, since fetching the text may convert the value and change
    // its size. NULL comes out as an empty view.
    int length = sqlite3_column_bytes(stmt_, column);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(length))
             : std::string_view();
}

bool Statement::is_null(int column) const {
    // Ask this before reading the column: once SQLite has converted a value, its type is
    // undefined.
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// Through kept statements: a search opens one for each library it reads.
Transaction::Transaction(Database& db) : db_(db) {
    db_.prepare("BEGIN IMMEDIATE").run();
}

Transaction::~Transaction() {
    if (!done_) {
        // Bypasses execute, since a destructor must not throw.
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void Transaction::commit() {
    db_.prepare("COMMIT").run();
    done_ = true;
}

} // namespace board
