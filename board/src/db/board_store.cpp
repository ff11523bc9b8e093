/*
 * Reads and writes the conference, library, file and settings tables. Most statements are prepared
 * once in the constructor and used again by each call, so a method binds its values, steps through
 * the rows, and either resets the statement or holds a ReadScope while reading. File rows are all
 * read through one column list and one decoder, and written through one binder that checks the
 * record first. A visit runs while its statement stands on a row, so it must not start the same
 * read again on the same store.
 */
#include "db/board_store.hpp"

#include "db/file_record_rules.hpp"
#include "db/listed_ids.hpp"
#include "errors/board_error.hpp"

namespace board {
namespace {

int32_t int32_of(const Statement& s, int column) {
    return static_cast<int32_t>(s.integer(column));
}

// A pass over a part of the table is quicker than looking its files up one
// by one when at least one row in this many is wanted: a row it skips costs
// it its ID and a look in the list, about an eighth of a look-up.
constexpr int64_t files_read_in_one_pass = 8;

// The order is relied on by position: file_view_at() reads columns 0 to 10, and
// visit_files_uploaded_since() expects its extra column right after them, at 11. A column added
// here has to be matched in both.
constexpr const char* file_columns = "ID, LibID, DLCount, FileDate, ULDate, Size, Free, Price, "
                                     "Name, Title, Description";

// The three texts are views into the statement's current row and end with the next step or reset,
// so whoever wants to keep them must copy them.
FileView file_view_at(const Statement& s) {
    return {int32_of(s, 0), int32_of(s, 1), int32_of(s, 2),    int32_of(s, 3),
            int32_of(s, 4), int32_of(s, 5), s.integer(6) != 0, int32_of(s, 7),
            s.text_view(8), s.text_view(9), s.text_view(10)};
}

} // namespace

// SQLite resolves names when it prepares a statement, so the tables and the SQL function listed()
// must exist on the connection before a store is made. The file queries carry file_record_fits as
// a condition, except uploaded_since_, which selects it as a column.
BoardStore::BoardStore(Database& db)
    : db_(db), all_conference_ids_(db, "SELECT ID FROM Conference ORDER BY ID"),
      library_ids_(db, "SELECT ID FROM Library WHERE ConfID = ?1 ORDER BY ID"),
      file_ids_(db, (std::string("SELECT ID FROM File WHERE LibID = ?1 AND ") + file_record_fits +
                     " ORDER BY ID")
                        .c_str()),
      conference_(db, "SELECT ID, Name, AccessFlag FROM Conference WHERE ID = ?1"),
      library_(db, "SELECT ID, ConfID, Description, Path, DLFlag FROM Library WHERE ID = ?1"),
      libraries_of_(db, "SELECT ID, ConfID, Description, Path, DLFlag FROM Library "
                        "WHERE ConfID = ?1 ORDER BY ID"),
      file_(db, (std::string("SELECT ") + file_columns + " FROM File WHERE ID = ?1 AND " +
                 file_record_fits)
                    .c_str()),
      library_files_(db, (std::string("SELECT ") + file_columns +
                          " FROM File WHERE LibID = ?1 AND " + file_record_fits + " ORDER BY ID")
                             .c_str()),
      files_(db, (std::string("SELECT ") + file_columns +
                  " FROM File WHERE ID IN (SELECT value FROM json_each(?1)) AND " +
                  file_record_fits + " ORDER BY ID")
                     .c_str()),
      file_range_(db, (std::string("SELECT ") + file_columns +
                       " FROM File WHERE ID BETWEEN ?1 AND ?2 AND listed(ID, ?3) AND " +
                       file_record_fits + " ORDER BY ID")
                          .c_str()),
      // The IDs first, from the index alone, so that the rows are read in
      // order of ID: in the index's order of dates a large table's pages
      // would each be read again and again. Whether a row fits is a column,
      // so that every ID the index gives is counted.
      uploaded_since_(db, (std::string("SELECT ") + file_columns + ", " + file_record_fits +
                           " FROM File WHERE ID IN "
                           "(SELECT ID FROM File WHERE ULDate >= ?1 LIMIT ?2)")
                              .c_str()),
      settings_(db, "SELECT SystemName, DLFlag FROM Settings WHERE ID = 1"),
      insert_conference_(db, "INSERT INTO Conference (ID, Name, AccessFlag) VALUES (?1, ?2, ?3)"),
      insert_library_(db, "INSERT INTO Library (ID, ConfID, Description, Path, DLFlag) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)"),
      insert_file_(db, "INSERT INTO File (ID, LibID, DLCount, FileDate, ULDate, Size, Free, "
                       "Price, Name, Title, Description) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)") {}

// Expects the parameters to be bound already. The reset at the end matters because SQLite refuses
// new bindings on a statement that is still in the middle of its rows.
std::vector<int32_t> BoardStore::ids_of(Statement& statement) {
    std::vector<int32_t> ids;
    while (statement.step()) {
        ids.push_back(int32_of(statement, 0));
    }
    statement.reset();
    return ids;
}

std::vector<int32_t> BoardStore::conference_ids() {
    return ids_of(all_conference_ids_);
}

std::vector<int32_t> BoardStore::library_ids(int32_t conf_id) {
    library_ids_.bind(1, conf_id);
    return ids_of(library_ids_);
}

std::vector<int32_t> BoardStore::file_ids(int32_t lib_id) {
    file_ids_.bind(1, lib_id);
    return ids_of(file_ids_);
}

std::optional<ConferenceRow> BoardStore::conference(int32_t id) {
    conference_.bind(1, id);
    std::optional<ConferenceRow> row;
    if (conference_.step()) {
        // The values are taken before the reset below, which ends the row they come from.
        row = ConferenceRow{int32_of(conference_, 0), conference_.text(1), conference_.text(2)};
    }
    conference_.reset();
    return row;
}

std::optional<LibraryRow> BoardStore::library(int32_t id) {
    library_.bind(1, id);
    std::optional<LibraryRow> row;
    if (library_.step()) {
        row = LibraryRow{int32_of(library_, 0), int32_of(library_, 1), library_.text(2),
                         library_.text(3), library_.text(4)};
    }
    library_.reset();
    return row;
}

std::vector<LibraryRow> BoardStore::libraries_of(int32_t conf_id) {
    libraries_of_.bind(1, conf_id);
    ReadScope read(libraries_of_);
    std::vector<LibraryRow> rows;
    while (libraries_of_.step()) {
        rows.push_back({int32_of(libraries_of_, 0), int32_of(libraries_of_, 1),
                        libraries_of_.text(2), libraries_of_.text(3), libraries_of_.text(4)});
    }
    return rows;
}

std::optional<FileRow> BoardStore::file(int32_t id) {
    std::optional<FileRow> row;
    // The view lasts only as long as the visit, so row_of() copies its texts into a row that owns
    // them. When there is no such file the lambda is not called and the optional stays empty.
    visit_file(id, [&row](const FileView& f) { row = row_of(f); });
    return row;
}

bool BoardStore::visit_file(int32_t id, const FileVisit& visit) {
    file_.bind(1, id);
    ReadScope read(file_);
    // A file that is not there and one whose record does not fit both give no row, and so the same
    // answer.
    if (!file_.step()) {
        return false;
    }
    visit(file_view_at(file_));
    return true;
}

void BoardStore::visit_library_files(int32_t lib_id, const FileVisit& visit) {
    library_files_.bind(1, lib_id);
    ReadScope read(library_files_);
    while (library_files_.step()) {
        visit(file_view_at(library_files_));
    }
}

void BoardStore::visit_files(std::span<const int32_t> ids, const FileVisit& visit) {
    // front() and back() below need at least one ID.
    if (ids.empty()) {
        return;
    }
    // IDs that lie close together are read in one pass over their part of
    // the table, only the listed rows read whole; the others are looked up
    // one by one.
    if (int64_t{ids.back()} - ids.front() <
        files_read_in_one_pass * static_cast<int64_t>(ids.size())) {
        // IDs 10, 12 and 29 span 19, less than 8 times 3, and are read in one pass from 10 to 29;
        // 10, 12 and 40 span 30 and are looked up instead. The test takes first and last as the
        // lowest and highest, which is why the IDs must come in order. The list is declared before
        // the ReadScope and so outlives it.
        ListedIds listed(ids);
        file_range_.bind(1, ids.front()).bind(2, ids.back());
        bind_listed(file_range_, 3, listed);
        ReadScope read(file_range_);
        while (file_range_.step()) {
            visit(file_view_at(file_range_));
        }
        return;
    }
    // The IDs as a JSON array, which json_each() takes apart.
    std::string list = "[";
    // Each ID brings a comma and the last comma becomes the bracket: 3 and 7 give "[3,7," and then
    // "[3,7]". With no IDs the opening bracket itself would be overwritten, which the early return
    // rules out.
    for (int32_t id : ids) {
        list += std::to_string(id);
        list += ',';
    }
    list.back() = ']';
    files_.bind(1, list);
    ReadScope read(files_);
    while (files_.step()) {
        visit(file_view_at(files_));
    }
}

bool BoardStore::visit_files_uploaded_since(int32_t since, int64_t most,
                                            const std::function<bool(const FileView&)>& keep) {
    // One row more than allowed is asked for, to tell "exactly most" from "more than most". With
    // most = 2 and three uploads, the third row arrives when seen is 2 and the answer is false
    // without a visit; with two uploads the loop runs out and the answer is true.
    uploaded_since_.bind(1, since).bind(2, most + 1);
    ReadScope read(uploaded_since_);
    constexpr int fits_column = 11;
    for (int64_t seen = 0; uploaded_since_.step(); ++seen) {
        if (seen == most) {
            return false;
        }
        // A row that does not fit is not shown to keep, yet it counts towards most and does not
        // stop the pass.
        if (uploaded_since_.integer(fits_column) != 0 && !keep(file_view_at(uploaded_since_))) {
            return false;
        }
    }
    return true;
}

BoardSettings BoardStore::settings() {
    BoardSettings settings;
    // Without a settings row both texts stay empty.
    if (settings_.step()) {
        settings = {settings_.text(0), settings_.text(1)};
    }
    settings_.reset();
    return settings;
}

void BoardStore::put_settings(const BoardSettings& settings) {
    // The ID is always 1, so the first call inserts the row and later ones take the conflict
    // branch and overwrite it.
    db_.prepare("INSERT INTO Settings (ID, SystemName, DLFlag) VALUES (1, ?1, ?2) "
                "ON CONFLICT(ID) DO UPDATE SET SystemName = ?1, DLFlag = ?2")
        .bind(1, settings.system_name)
        .bind(2, settings.dl_flag)
        .run();
}

void BoardStore::add_conference(const ConferenceRow& row) {
    insert_conference_.bind(1, row.id).bind(2, row.name).bind(3, row.access_flag).run();
}

void BoardStore::add_library(const LibraryRow& row) {
    insert_library_.bind(1, row.id)
        .bind(2, row.conf_id)
        .bind(3, row.description)
        .bind(4, row.path)
        .bind(5, row.dl_flag)
        .run();
}

void BoardStore::add_file(const FileRow& row) {
    put_file(insert_file_, row);
}

void BoardStore::update_file(const FileRow& row) {
    // The parameters are numbered as in insert_file_, ?1 the ID to ?11 the description, so that
    // put_file() can bind either statement. An ID that the table lacks matches no row, which
    // SQLite does not treat as an error.
    Statement update = db_.prepare("UPDATE File SET LibID = ?2, DLCount = ?3, FileDate = ?4, "
                                   "ULDate = ?5, Size = ?6, Free = ?7, Price = ?8, Name = ?9, "
                                   "Title = ?10, Description = ?11 WHERE ID = ?1");
    put_file(update, row);
}

void BoardStore::put_file(Statement& statement, const FileRow& row) {
    // Checked before anything is bound or run, so a refused record leaves the table as it was. The
    // refusal holds the reason, which goes into the message after the file's ID and name.
    if (auto refusal = file_record_refusal(row.size, row.price)) {
        throw BoardError("file " + std::to_string(row.id) + " " + row.name + ": " + *refusal);
    }
    statement.bind(1, row.id)
        .bind(2, row.lib_id)
        .bind(3, row.dl_count)
        .bind(4, row.file_date)
        .bind(5, row.ul_date)
        .bind(6, row.size)
        .bind(7, row.free ? 1 : 0)
        .bind(8, row.price)
        .bind(9, row.name)
        .bind(10, row.title)
        .bind(11, row.description)
        .run();
}

int64_t BoardStore::conference_count() {
    return count_of("SELECT COUNT(*) FROM Conference");
}

int64_t BoardStore::library_count() {
    return count_of("SELECT COUNT(*) FROM Library");
}

int64_t BoardStore::count_of(const char* sql) {
    Statement s = db_.prepare(sql);
    // COUNT(*) without GROUP BY gives one row even for an empty table, so the result of step()
    // needs no test.
    s.step();
    return s.integer(0);
}

} // namespace board
