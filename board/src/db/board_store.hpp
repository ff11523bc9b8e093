#pragma once
// The tables that the plug-in reads, through prepared statements only. A file
// whose record the plug-in cannot hold (db/file_record_rules.hpp) is left out
// of every read, as if the board did not have it.

#include "db/board_rows.hpp"
#include "db/database.hpp"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace board {

class BoardStore {
  public:
    explicit BoardStore(Database& db);

    std::vector<int32_t> conference_ids();
    std::vector<int32_t> library_ids(int32_t conf_id);
    std::vector<int32_t> file_ids(int32_t lib_id);
    std::optional<ConferenceRow> conference(int32_t id);
    std::optional<LibraryRow> library(int32_t id);
    // The records of a conference's libraries, in order of ID, in one
    // statement.
    std::vector<LibraryRow> libraries_of(int32_t conf_id);
    std::optional<FileRow> file(int32_t id);
    // The texts a visit sees are the database's own, valid during the visit.
    using FileVisit = std::function<void(const FileView&)>;
    // False when the board has no such file.
    bool visit_file(int32_t id, const FileVisit& visit);
    // Every file of a library, in order of ID, in one statement.
    void visit_library_files(int32_t lib_id, const FileVisit& visit);
    // The files of these IDs that the board has, in order of ID, in one
    // statement. The IDs are in order, each once.
    void visit_files(std::span<const int32_t> ids, const FileVisit& visit);
    // The files uploaded at `since` or later, in order of ID, in one
    // statement over the upload-date index (db/search_index.hpp), for as long
    // as `keep` returns true. False when it stopped before the last, or when
    // more than `most` were uploaded since, having visited at most `most`.
    bool visit_files_uploaded_since(int32_t since, int64_t most,
                                    const std::function<bool(const FileView&)>& keep);
    BoardSettings settings();

    void put_settings(const BoardSettings& settings);
    void add_conference(const ConferenceRow& row);
    void add_library(const LibraryRow& row);
    void add_file(const FileRow& row);
    // Changes every value of an existing file's record but its ID.
    void update_file(const FileRow& row);

    // Writes made through the board's connection so far.
    int64_t changes_made() const { return db_.changes_made(); }

    int64_t conference_count();
    int64_t library_count();

  private:
    static std::vector<int32_t> ids_of(Statement& statement);
    // Binds a record in the order of the File table's columns and runs; a
    // record the plug-in cannot hold is refused.
    static void put_file(Statement& statement, const FileRow& row);
    // The one number that a counting statement of ours gives.
    int64_t count_of(const char* sql);

    Database& db_;
    Statement all_conference_ids_;
    Statement library_ids_;
    Statement file_ids_;
    Statement conference_;
    Statement library_;
    Statement libraries_of_;
    Statement file_;
    Statement library_files_;
    Statement files_;
    Statement file_range_;
    Statement uploaded_since_;
    Statement settings_;
    Statement insert_conference_;
    Statement insert_library_;
    Statement insert_file_;
};

} // namespace board
