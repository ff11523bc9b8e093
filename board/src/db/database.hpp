#pragma once
// The board's SQLite database: one connection, statements that are always
// prepared with bound values, and transactions that roll back unless
// committed. Every failure of SQLite is a BoardError naming the statement; a
// wait for another program's lock is bounded and named as such.

#include "errors/board_error.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace board {

class Statement;

// A write that waited in vain for another program's lock on the database:
// the board is busy, and the same write may well succeed later.
class DatabaseLocked : public BoardError {
  public:
    using BoardError::BoardError;
};

class Database {
  public:
    // read_only never writes, so it works on a board that cannot be written.
    enum class Mode { open_existing, read_only, create };

    // Opens the file and reads its header, nothing more: a file that is no
    // database is refused here and never written to.
    Database(const std::filesystem::path& file, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Write-ahead logging, so that readers never wait for a writer.
    void use_wal();
    // How long a write waits for another program's lock before it fails.
    void set_lock_wait(std::chrono::milliseconds wait);
    std::chrono::milliseconds lock_wait() const { return lock_wait_; }

    // Runs SQL text of our own, never text from outside the board.
    void execute(const char* sql);
    Statement prepare(const char* sql);
    int64_t last_insert_id() const;
    // Rows this connection has written so far: a change of it means that
    // what was read before may be out of date.
    int64_t changes_made() const;

    sqlite3* handle() const { return db_; }
    // The failure for an SQLite result code that is no success.
    [[noreturn]] void fail(int rc, const std::string& what) const;

  private:
    friend class Statement;
    // A statement once made is kept for its next use, reset: making one
    // costs more than most of the queries it runs. Bounded, as SQL text
    // built at run time would otherwise keep them all.
    static constexpr size_t idle_limit = 128;

    void open(const std::string& name, int flags);
    sqlite3_stmt* take_statement(const char* sql);
    void give_back(sqlite3_stmt* statement) noexcept;

    sqlite3* db_ = nullptr;
    std::chrono::milliseconds lock_wait_{10000};
    std::unordered_map<std::string, sqlite3_stmt*> idle_;
};

// The first of the database's files (itself, its write-ahead log, its
// shared-memory file) and the folder they lie in that the board's user may
// not write: any of them makes every write of the board fail as read-only.
std::optional<std::filesystem::path> unwritable_part(const std::filesystem::path& file);

// A shorter wait for another program's lock, for the writes in its scope
// that had better be tried again later than hold up the board.
class ShorterLockWait {
  public:
    ShorterLockWait(Database& db, std::chrono::milliseconds wait);
    ~ShorterLockWait();
    ShorterLockWait(const ShorterLockWait&) = delete;
    ShorterLockWait& operator=(const ShorterLockWait&) = delete;

  private:
    Database& db_;
    std::chrono::milliseconds before_;
};

class Statement {
  public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, std::string_view text);
    // A pointer that only a function checking the same type reads
    // (sqlite3_bind_pointer); what it points to must outlive the read.
    Statement& bind_pointer(int index, void* pointer, const char* type);

    // Steps once: true while a row is at hand, false when done.
    bool step();
    // Steps to the end of a statement that returns no rows.
    void run();
    void reset();

    int64_t integer(int column) const;
    std::string text(int column) const;
    // The text without a copy; valid until the statement steps or resets.
    std::string_view text_view(int column) const;
    bool is_null(int column) const;

  private:
    void check(int rc, const char* what) const;

    Database* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Ends a statement's read when it leaves scope, also when a visit of its
// rows throws.
class ReadScope {
  public:
    explicit ReadScope(Statement& s) : s_(s) {}
    ~ReadScope() { s_.reset(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

  private:
    Statement& s_;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit().
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

} // namespace board
