#pragma once
// The files of each library that the search running on a line can find, as
// the search index gives them: read for the whole board at the first file
// list the search asks for, and read again when the board has changed since;
// when what changed left the index incomplete, every list is whole from then
// on. A new-files search that finds few enough files reads their records in
// the same statement, so that no library costs a statement of its own.

#include "db/board_store.hpp"
#include "db/search_reads.hpp"
#include "query/held_files.hpp"
#include "query/search_filter.hpp"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace board {

class CandidateFiles {
  public:
    // The most memory a search's held records may take: the new files of a
    // month on a board of five million files take about 8 MiB.
    static constexpr size_t held_records_budget = size_t{16} << 20;

    explicit CandidateFiles(size_t records_budget = held_records_budget)
        : records_budget_(records_budget) {}

    // A search starts: its file lists are narrowed by `filter` through
    // `reads`; with no reads (the index is off or missing), never.
    void start(SearchReads* reads, SearchFilter filter);
    // The search is over: every list is whole again, and the memory goes back.
    void stop();

    // Visits the files of a library the search can find, in order of ID: a
    // superset of those that match, and a subset of the library's. False,
    // having visited none, when the whole list is to be answered. The lists
    // and the records are read from one state of the board.
    bool visit_library(BoardStore& store, int32_t lib_id, const BoardStore::FileVisit& visit);

    // The IDs of a conference's libraries, in order; while a search runs,
    // their records are read in the same statement and held for the record
    // queries that follow.
    std::vector<int32_t> library_ids(BoardStore& store, int32_t conf_id);
    // A library's record, which the walk asks for just before its file list:
    // held while the board is as it was when it was read, else read again.
    // The same read checks that the file lists read are still the board's,
    // so that the list, when nothing has been written since, needs no check
    // of its own.
    std::optional<LibraryRow> library(BoardStore& store, int32_t lib_id);

  private:
    // True once, for the library whose record was read last, when the lists
    // were the board's then and nothing has been written since.
    bool checked_just_now(BoardStore& store, int32_t lib_id);
    void read_all(BoardStore& store);
    // The records of the files uploaded since the filter's moment, when they
    // fit in the budget; false, holding none, when they do not.
    bool read_records_uploaded_since(BoardStore& store);
    void visit_held(int32_t lib_id, const BoardStore::FileVisit& visit) const;
    // A library's files, valid until the next call.
    std::span<const int32_t> of_library(int32_t lib_id);

    size_t records_budget_;
    SearchReads* reads_ = nullptr;
    SearchFilter filter_;
    std::optional<std::string> match_query_; // of a text search, in its table's form
    bool read_ = false;
    BoardVersion read_at_;
    // The files as the index keys them (index_key()), in order: by library,
    // then by ID as an unsigned number. A deque grows without a copy of
    // what it holds, which a search of millions of files would double; it is
    // made only for a search, as even an empty one holds half a kilobyte.
    std::optional<std::deque<int64_t>> keys_;
    std::vector<int32_t> library_ids_; // of the library asked for last
    // Instead of keys_: the candidates' records, in order of library and ID.
    std::optional<HeldFiles> records_;
    // The library whose record was read last with the lists still the
    // board's, and the board's count of writes then.
    struct Checked {
        int32_t lib_id = 0;
        int64_t changes = 0;
    };
    std::optional<Checked> checked_;
    // The records of the conference listed last, in order of ID, and the
    // board's version when they were read.
    std::vector<LibraryRow> libraries_;
    BoardVersion libraries_at_;
};

} // namespace board
