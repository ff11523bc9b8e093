/*
 * Reads, numbers, changes and removes the rows of conferences, libraries and files. Rows form a
 * tree through ConfID and LibID, and the two removals of a parent row look at its children first,
 * so that none is left pointing at nothing. Those removals run in a transaction; the other changes
 * are single statements.
 */
#include "sysop/catalogue_store.hpp"

#include "errors/board_error.hpp"

#include <limits>

namespace board {
namespace {

int32_t int32_at(const Statement& s, int column) {
    return static_cast<int32_t>(s.integer(column));
}

} // namespace

std::vector<ConferenceRow> CatalogueStore::conferences() {
    std::vector<ConferenceRow> rows;
    Statement s = db_.prepare("SELECT ID, Name, AccessFlag FROM Conference ORDER BY ID");
    while (s.step()) {
        rows.push_back({int32_at(s, 0), s.text(1), s.text(2)});
    }
    return rows;
}

std::vector<LibraryRow> CatalogueStore::libraries(std::optional<int32_t> conf_id) {
    std::vector<LibraryRow> rows;
    // A parameter left unbound is NULL in SQLite, so without conf_id the first condition holds for
    // every row. With it, one bind fills both places of ?1.
    Statement s = db_.prepare("SELECT ID, ConfID, Description, Path, DLFlag FROM Library "
                              "WHERE ?1 IS NULL OR ConfID = ?1 ORDER BY ID");
    if (conf_id) {
        s.bind(1, *conf_id);
    }
    while (s.step()) {
        rows.push_back({int32_at(s, 0), int32_at(s, 1), s.text(2), s.text(3), s.text(4)});
    }
    return rows;
}

// The statement must be a COUNT with ?1 as its only parameter. Such a query gives one row even
// when nothing matches, so the result of step needs no test.
int64_t CatalogueStore::count(const char* sql, int64_t id) {
    Statement s = db_.prepare(sql);
    s.bind(1, id);
    s.step();
    return s.integer(0);
}

int64_t CatalogueStore::file_count(int32_t lib_id) {
    return count("SELECT COUNT(*) FROM File WHERE LibID = ?1", lib_id);
}

int64_t CatalogueStore::library_count(int32_t conf_id) {
    return count("SELECT COUNT(*) FROM Library WHERE ConfID = ?1", conf_id);
}

// One more than the highest ID in use: 12 gives 13, and gaps below are not filled. Nothing is
// reserved, so the row must be inserted before the next number is asked for.
int32_t CatalogueStore::next_id(Table table) {
    const char* sql = table == Table::conference ? "SELECT MAX(ID) FROM Conference"
                      : table == Table::library  ? "SELECT MAX(ID) FROM Library"
                                                 : "SELECT MAX(ID) FROM File";
    Statement s = db_.prepare(sql);
    s.step();
    // MAX over an empty table is NULL, which counts as 0, so the first ID is 1.
    int64_t highest = s.is_null(0) ? 0 : s.integer(0);
    // Adding one to 2,147,483,647 would not fit the 32-bit ID.
    if (highest >= std::numeric_limits<int32_t>::max()) {
        throw BoardError("the highest ID is taken; give the new one an ID of its own with --id");
    }
    // Negative IDs are lifted to 0 first, so a table whose highest is -5 also goes on with 1.
    return static_cast<int32_t>(std::max<int64_t>(highest, 0) + 1);
}

// The ID picks the row and cannot be changed here. An ID that no row has changes nothing and
// raises no error from this statement.
void CatalogueStore::update_conference(const ConferenceRow& row) {
    db_.prepare("UPDATE Conference SET Name = ?2, AccessFlag = ?3 WHERE ID = ?1")
        .bind(1, row.id)
        .bind(2, row.name)
        .bind(3, row.access_flag)
        .run();
}

void CatalogueStore::update_library(const LibraryRow& row) {
    db_.prepare("UPDATE Library SET ConfID = ?2, Description = ?3, Path = ?4, DLFlag = ?5 "
                "WHERE ID = ?1")
        .bind(1, row.id)
        .bind(2, row.conf_id)
        .bind(3, row.description)
        .bind(4, row.path)
        .bind(5, row.dl_flag)
        .run();
}

// The count and the delete share one transaction, and the refusal leaves before the commit.
void CatalogueStore::remove_conference(int32_t id) {
    Transaction transaction(db_);
    if (int64_t n = library_count(id); n > 0) {
        throw BoardError("conference " + std::to_string(id) + " has " + std::to_string(n) +
                         " libraries; remove them first (kwboard library remove), or move them "
                         "with kwboard library set --conference");
    }
    db_.prepare("DELETE FROM Conference WHERE ID = ?1").bind(1, id).run();
    transaction.commit();
}

void CatalogueStore::remove_library(int32_t id, bool with_files) {
    Transaction transaction(db_);
    if (int64_t n = file_count(id); n > 0 && !with_files) {
        throw BoardError("library " + std::to_string(id) + " has " + std::to_string(n) +
                         " files; give --with-files to remove their records too (the files on "
                         "disk stay)");
    }
    // Files go before their library, and both deletes take effect together at the commit. For an
    // empty library the first one removes nothing.
    db_.prepare("DELETE FROM File WHERE LibID = ?1").bind(1, id).run();
    db_.prepare("DELETE FROM Library WHERE ID = ?1").bind(1, id).run();
    transaction.commit();
}

// Past downloads of the file are then listed by CallerAccounts without a name.
void CatalogueStore::remove_file(int32_t id) {
    db_.prepare("DELETE FROM File WHERE ID = ?1").bind(1, id).run();
}

} // namespace board
