/*
 * Reads and writes the Drive table, and works the drives out from the library paths when that
 * table does not exist.
 */
#include "db/drive_store.hpp"

namespace board {

std::vector<DriveRow> DriveStore::drives() {
    Statement mapped = db_.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                   "name = 'Drive'");
    // COUNT gives exactly one row, even for no match, so the result needs no test.
    mapped.step();
    // The older query has no order of its own, because the schema also uses it to fill Drive;
    // ORDER BY 1 sorts by its letter.
    Statement s = db_.prepare(mapped.integer(0) > 0
                                  ? "SELECT Letter, Folder FROM Drive ORDER BY Letter"
                                  : (std::string(drives_before_mapping) + " ORDER BY 1").c_str());
    std::vector<DriveRow> rows;
    while (s.step()) {
        std::string letter = s.text(0);
        rows.push_back({letter.empty() ? '?' : letter[0], s.text(1)});
    }
    return rows;
}

void DriveStore::set(const DriveRow& drive) {
    db_.prepare("INSERT INTO Drive (Letter, Folder) VALUES (?1, ?2) "
                "ON CONFLICT(Letter) DO UPDATE SET Folder = ?2")
        .bind(1, std::string(1, drive.letter))
        .bind(2, drive.folder)
        .run();
}

} // namespace board
