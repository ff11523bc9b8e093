#pragma once
// The reads that narrow a search (db/search_index.hpp): the files whose texts
// can hold a text, the files uploaded since a moment, and the board's version,
// which tells whether what was read is still the board's.

#include "db/database.hpp"

#include <cstdint>
#include <functional>
#include <string_view>

namespace board {

// Changes whenever the board's tables may have changed: by a commit of any
// other connection, in any process (PRAGMA data_version), or by a write of
// this one.
struct BoardVersion {
    int64_t others = 0;
    int64_t own = 0;
    bool operator==(const BoardVersion&) const = default;
};

class SearchReads {
  public:
    // The board must have its search index (has_search_index()).
    explicit SearchReads(Database& db);

    BoardVersion version();
    Database& database() { return db_; }

    // Keeps the reads made while it lives to one state of the board: a read
    // transaction (a savepoint, so it also nests in a transaction already
    // open).
    class Snapshot {
      public:
        explicit Snapshot(SearchReads& reads);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

      private:
        SearchReads& reads_;
    };

    using FileVisit = std::function<void(int32_t lib_id, int32_t file_id)>;
    // Every file of the board that has all the trigrams of an FTS5 query of
    // match_query(), in no particular order.
    void visit_files_holding(std::string_view match_query, const FileVisit& visit);
    // Every file of the board whose texts hold the text of one or two bytes
    // of a short_text_query(), in no particular order.
    void visit_files_holding_short(std::string_view short_query, const FileVisit& visit);
    // Every file uploaded at `since` or later, in no particular order.
    void visit_files_uploaded_since(int32_t since, const FileVisit& visit);

  private:
    // The files an index statement finds for `query`, by their keys.
    void visit_keys(Statement& matching, std::string_view query, const FileVisit& visit);

    Database& db_;
    Statement begin_snapshot_;
    Statement end_snapshot_;
    Statement data_version_;
    Statement holding_;
    Statement holding_short_;
    Statement uploaded_since_;
};

} // namespace board
