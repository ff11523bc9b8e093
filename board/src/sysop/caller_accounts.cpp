/*
 * Reads callers and their downloads with plain queries over the board's database, changing
 * nothing, and turns each row into a struct by column position, so the order of a SELECT and the
 * indexes read below it must change together.
 */
#include "sysop/caller_accounts.hpp"

namespace board {

std::vector<CallerSummary> CallerAccounts::list() {
    std::vector<CallerSummary> callers;
    // An older board, read as it is, knows of no caller who never called.
    bool kept = db_.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                            "'NeverCalled'")
                    .step();
    // SQLite refuses to prepare a statement that names a missing table, so without NeverCalled a
    // constant 0 takes the sixth column's place and never_called comes out false.
    Statement s = db_.prepare(
        (std::string("SELECT Login, FirstName, SecondName, LastCall, "
                     "(SELECT COUNT(*) FROM Download WHERE CallerID = Caller.ID), ") +
         (kept ? "EXISTS (SELECT 1 FROM NeverCalled WHERE CallerID = Caller.ID)" : "0") +
         " FROM Caller ORDER BY Login")
            .c_str());
    while (s.step()) {
        callers.push_back({s.text(0), s.text(1), s.text(2), static_cast<int32_t>(s.integer(3)),
                           s.integer(4), s.integer(5) != 0});
    }
    return callers;
}

std::vector<DownloadLine> CallerAccounts::downloads(int64_t caller_id) {
    std::vector<DownloadLine> lines;
    // The LEFT JOIN keeps a download whose file record was removed: its File.Name is then NULL and
    // file_name stays empty, where an inner join would drop the line.
    Statement s = db_.prepare("SELECT Download.FileID, File.Name, Download.At, Download.Bytes, "
                              "Download.Price, Download.Copied FROM Download "
                              "LEFT JOIN File ON File.ID = Download.FileID "
                              "WHERE Download.CallerID = ?1 ORDER BY Download.ID");
    s.bind(1, caller_id);
    while (s.step()) {
        DownloadLine line;
        line.file_id = static_cast<int32_t>(s.integer(0));
        if (!s.is_null(1)) {
            line.file_name = s.text(1);
        }
        line.at = static_cast<int32_t>(s.integer(2));
        line.bytes = s.integer(3);
        line.price = s.integer(4);
        line.copied = s.integer(5) != 0;
        lines.push_back(line);
    }
    return lines;
}

} // namespace board
