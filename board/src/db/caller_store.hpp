#pragma once
// The board's callers: accounts, terms, downloads. Every change to an account
// is one transaction.

#include "db/board_rows.hpp"
#include "db/caller_rows.hpp"
#include "db/database.hpp"

#include <optional>

namespace board {

struct DownloadRecord {
    int64_t caller_id = 0;
    FileRow file;
    int32_t at = 0;
    bool copied = false;
};

class CallerStore {
  public:
    explicit CallerStore(Database& db);

    // Adds a caller with the terms; the login must be new. Returns the id.
    int64_t add(const CallerRow& caller);
    std::optional<CallerRow> find(const std::string& login);
    // Stores the names, the account and the terms of an existing caller in
    // one transaction; its login, folder and last call stay.
    void update(const CallerRow& caller);
    Account account(int64_t caller_id);
    // Whether the caller meets a term; letter case does not matter.
    bool meets(int64_t caller_id, const std::string& term);

    // Records a download. One that was copied is charged to the account:
    // one more file, and unless the file is free its bytes downloaded and
    // taken off the first byte allowance that has a limit; its price off a
    // limited credit; one more download of the file.
    void record_download(const DownloadRecord& download);
    void set_last_call(int64_t caller_id, int32_t when);
    int64_t download_count(int64_t caller_id);

  private:
    void put_terms(int64_t caller_id, const std::vector<std::string>& terms);

    Database& db_;
    Statement account_;
    Statement meets_;
};

} // namespace board
