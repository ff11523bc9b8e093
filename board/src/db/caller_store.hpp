#pragma once
// The board's callers: accounts, terms, their last calls. Every change to an
// account is one transaction; downloads change it through the journal
// (db/download_journal.hpp).

#include "db/board_rows.hpp"
#include "db/caller_rows.hpp"
#include "db/database.hpp"

#include <optional>

namespace board {

class CallerStore {
  public:
    explicit CallerStore(Database& db);

    // Adds a caller with the terms; the login must be new. Returns the id.
    int64_t add(const CallerRow& caller);
    // Logins match without regard to case (they are ASCII).
    std::optional<CallerRow> find(const std::string& login);
    // Stores the names, the account and the terms of an existing caller in
    // one transaction; its login, folder and last call stay.
    void update(const CallerRow& caller);
    // The caller's folder as the database keeps it.
    std::optional<std::string> folder_of(int64_t caller_id);
    // Every caller's login and folder as the database keeps it.
    std::vector<std::pair<std::string, std::string>> folders();
    Account account(int64_t caller_id);
    // Whether the caller meets a term; letter case does not matter.
    bool meets(int64_t caller_id, const std::string& term);

    // A call of the caller ended at `when`.
    void set_last_call(int64_t caller_id, int32_t when);
    // A caller added who has not called yet.
    void set_never_called(int64_t caller_id);
    int64_t download_count(int64_t caller_id);

  private:
    void put_terms(int64_t caller_id, const std::vector<std::string>& terms);
    void put_offline_folder(int64_t caller_id, const std::string& folder);

    Database& db_;
    const char* offline_folder_; // its column, or a stand-in on an older board
    const char* never_called_;   // likewise
    Statement account_;
    Statement meets_;
};

} // namespace board
