#pragma once
// The sysop's changes to the tables the plug-in reads: conferences,
// libraries and file records listed, added, changed and removed. Each change
// is one transaction; a removal that would leave rows pointing at nothing is
// refused.

#include "db/board_rows.hpp"
#include "db/database.hpp"

#include <optional>
#include <string>
#include <vector>

namespace board {

enum class Table { conference, library, file };

class CatalogueStore {
  public:
    explicit CatalogueStore(Database& db) : db_(db) {}

    std::vector<ConferenceRow> conferences();
    // Every library, or those of one conference, in order of ID.
    std::vector<LibraryRow> libraries(std::optional<int32_t> conf_id = std::nullopt);
    int64_t file_count(int32_t lib_id);
    int64_t library_count(int32_t conf_id);

    // One above the highest ID of the table (1 for an empty one); throws
    // BoardError when the 32-bit IDs are used up.
    int32_t next_id(Table table);

    void update_conference(const ConferenceRow& row);
    void update_library(const LibraryRow& row);
    // Throws BoardError while the conference has libraries.
    void remove_conference(int32_t id);
    // Throws BoardError while the library has files, unless with_files.
    void remove_library(int32_t id, bool with_files);
    void remove_file(int32_t id);

  private:
    int64_t count(const char* sql, int64_t id);

    Database& db_;
};

} // namespace board
