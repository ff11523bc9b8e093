/*
 * Writes each forward as a row of the Forward table and reads the rows back with the caller's
 * login and the file's name joined in.
 */
#include "db/forward_log.hpp"

namespace board {

void ForwardLog::record(int64_t caller_id, int32_t file_id, int32_t at) {
    db_.prepare("INSERT INTO Forward (CallerID, FileID, At) VALUES (?1, ?2, ?3)")
        .bind(1, caller_id)
        .bind(2, file_id)
        .bind(3, at)
        .run();
}

std::vector<ForwardRow> ForwardLog::all() {
    // A board opened only to read is not brought up to date.
    Statement table =
        db_.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Forward'");
    // COUNT(*) gives exactly one row, even with no such table, so the step's result needs no
    // check.
    table.step();
    if (table.integer(0) == 0) {
        return {};
    }
    // The left join keeps a forward whose File row is gone, with an empty name. Sorting by ID
    // rather than At keeps the order when the clock is set back.
    Statement s = db_.prepare("SELECT Forward.At, Caller.Login, Forward.FileID, "
                              "COALESCE(File.Name, '') FROM Forward "
                              "JOIN Caller ON Caller.ID = Forward.CallerID "
                              "LEFT JOIN File ON File.ID = Forward.FileID ORDER BY Forward.ID");
    std::vector<ForwardRow> rows;
    while (s.step()) {
        rows.push_back({static_cast<int32_t>(s.integer(0)), s.text(1),
                        static_cast<int32_t>(s.integer(2)), s.text(3)});
    }
    return rows;
}

} // namespace board
