/*
 * Runs prepared statements against the search index and the File table and hands each key found to
 * a callback. The statements are members, prepared once with the object and bound anew for each
 * read, so a callback runs in the middle of its statement and must not start the same kind of read
 * on this object.
 */
#include "db/search_reads.hpp"

#include "db/search_index.hpp"

namespace board {

SearchReads::Snapshot::Snapshot(SearchReads& reads) : reads_(reads) {
    // A savepoint outside a transaction begins a deferred one, so the state is fixed by the first
    // read after this line, not by the line itself.
    reads_.begin_snapshot_.run();
}

SearchReads::Snapshot::~Snapshot() {
    // Releasing a savepoint that only read fails only for want of memory,
    // which a destructor cannot throw.
    try {
        reads_.end_snapshot_.run();
    } catch (const BoardError&) {
    }
}

SearchReads::SearchReads(Database& db)
    : db_(db), begin_snapshot_(db, "SAVEPOINT snapshot"), end_snapshot_(db, "RELEASE snapshot"),
      data_version_(db, "PRAGMA data_version"),
      holding_(db, "SELECT rowid FROM FileSearch WHERE FileSearch MATCH ?1"),
      holding_short_(db, "SELECT rowid FROM FileShortSearch WHERE FileShortSearch MATCH ?1"),
      uploaded_since_(db, "SELECT LibID, ID FROM File WHERE ULDate >= ?1") {}

BoardVersion SearchReads::version() {
    ReadScope read(data_version_);
    data_version_.step();
    // data_version stays put for this connection's own commits, hence the second count.
    return {data_version_.integer(0), db_.changes_made()};
}

void SearchReads::visit_files_holding(std::string_view match_query, const FileVisit& visit) {
    visit_keys(holding_, match_query, visit);
}

void SearchReads::visit_files_holding_short(std::string_view short_query, const FileVisit& visit) {
    visit_keys(holding_short_, short_query, visit);
}

void SearchReads::visit_keys(Statement& matching, std::string_view query, const FileVisit& visit) {
    matching.bind(1, query);
    ReadScope read(matching);
    while (matching.step()) {
        // Rowid 12884901895 is 3 * 2^32 + 7: library 3, file 7.
        IndexKey key = index_key(matching.integer(0));
        visit(key.lib_id, key.file_id);
    }
}

void SearchReads::visit_files_uploaded_since(int32_t since, const FileVisit& visit) {
    uploaded_since_.bind(1, since);
    ReadScope read(uploaded_since_);
    while (uploaded_since_.step()) {
        visit(static_cast<int32_t>(uploaded_since_.integer(0)),
              static_cast<int32_t>(uploaded_since_.integer(1)));
    }
}

} // namespace board
