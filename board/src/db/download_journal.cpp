/*
 * Moves rows of Download from state to state, along with the account, file count and tag status
 * that a charge or refund touches. A copied download runs through begin, charge and finish; one
 * sent over the line through begin, mark_sent and charge_delivered. undo leads out before the
 * charge, refund after it. Writes run in transactions opened here, and as SQLite does not nest
 * BEGIN, a caller must not hold one already. Recovery starts from callers_to_settle, then reads
 * unsettled and kept_statuses for each caller.
 */
#include "db/download_journal.hpp"

#include "db/account_fields.hpp"

#include <keyword/keyword.h>

namespace board {
namespace {

// In the order of JournalEntry::State, as state_named casts the index to the enum: "refused" at
// index 3 is State::refused. A new state needs the same place in both.
constexpr const char* state_names[] = {"pending", "charged", "done", "refused", "undone", "sent"};

JournalEntry::State state_named(std::string_view name) {
    for (size_t i = 0; i < std::size(state_names); ++i) {
        if (name == state_names[i]) {
            return static_cast<JournalEntry::State>(i);
        }
    }
    return JournalEntry::State::done;
}

// Size and price are copied from the file as it is now, so a later charge or refund uses these
// amounts even if the File row has changed since. Copied stays 0 until write_charge sets it.
void insert_download(Database& db, int64_t caller_id, const FileRow& file, int32_t at,
                     const std::string& target, bool tagged, const char* state) {
    db.prepare("INSERT INTO Download (CallerID, FileID, At, Bytes, Price, Copied, State, Target, "
               "Tagged) VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6, ?7, ?8)")
        .bind(1, caller_id)
        .bind(2, file.id)
        .bind(3, at)
        .bind(4, file.size)
        .bind(5, file.price)
        .bind(6, state)
        .bind(7, target)
        .bind(8, tagged ? 1 : 0)
        .run();
}

} // namespace

// The id keeps two downloads of one target apart: target A.ZIP with id 7 gives .A.ZIP.7.part.
std::string JournalEntry::part_name() const {
    return "." + target + "." + std::to_string(id) + ".part";
}

DownloadJournal::DownloadJournal(Database& db) : db_(db) {}

JournalEntry DownloadJournal::begin(int64_t caller_id, const FileRow& file, int32_t at,
                                    const std::string& target, bool tagged) {
    Transaction transaction(db_);
    insert_download(db_, caller_id, file, at, target, tagged, "pending");
    // The id must be read before anything else is inserted on this connection.
    JournalEntry entry{db_.last_insert_id(),
                       caller_id,
                       file.id,
                       target,
                       file.size,
                       file.price,
                       file.free,
                       tagged,
                       JournalEntry::State::pending};
    transaction.commit();
    return entry;
}

void DownloadJournal::refuse(int64_t caller_id, const FileRow& file, int32_t at) {
    Transaction transaction(db_);
    insert_download(db_, caller_id, file, at, "", false, "refused");
    transaction.commit();
}

// Reads the account, passes it through `change` and writes it back. The caller's open transaction
// holds the write lock, so no other program can alter the account in between. For a caller who no
// longer exists nothing is written, and the rest of the charge or refund goes on.
void DownloadJournal::change_account(int64_t caller_id,
                                     Account (*change)(Account, int64_t, int64_t, bool),
                                     const JournalEntry& e) {
    Statement read = db_.prepare(
        (std::string("SELECT ") + account_columns + " FROM Caller WHERE ID = ?1").c_str());
    read.bind(1, caller_id);
    if (!read.step()) {
        return;
    }
    Account after = change(account_at(read, 0), e.bytes, e.price, e.free);
    // The ten placeholders ?2 to ?11 must match account_columns and bind_account in number and
    // order; ?1 stays the ID.
    Statement update = db_.prepare((std::string("UPDATE Caller SET (") + account_columns +
                                    ") = (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) WHERE ID = ?1")
                                       .c_str());
    update.bind(1, caller_id);
    bind_account(update, 2, after);
    update.run();
}

// Does not look at the state the entry is in, so each run adds another charge and another count;
// charge_delivered checks the state beforehand.
void DownloadJournal::write_charge(const JournalEntry& e, const char* state) {
    change_account(e.caller_id, charged, e);
    db_.prepare("UPDATE File SET DLCount = DLCount + 1 WHERE ID = ?1").bind(1, e.file_id).run();
    db_.prepare("UPDATE Download SET State = ?2, Copied = 1 WHERE ID = ?1")
        .bind(1, e.id)
        .bind(2, state)
        .run();
    if (e.tagged) {
        offline::TagPair downloaded{e.file_id, KW_TAG_DOWNLOADED};
        db_.prepare("INSERT INTO TagStatus (CallerID, FileID, Status) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (CallerID, FileID) DO UPDATE SET Status = ?3")
            .bind(1, e.caller_id)
            .bind(2, downloaded.id)
            .bind(3, downloaded.status)
            .run();
    }
}

void DownloadJournal::charge(const JournalEntry& e) {
    Transaction transaction(db_);
    write_charge(e, "charged");
    transaction.commit();
}

void DownloadJournal::mark_sent(const JournalEntry& e) {
    Transaction transaction(db_);
    // The condition on State leaves a download alone that was settled meanwhile; matching no row
    // is no error.
    db_.prepare("UPDATE Download SET State = 'sent' WHERE ID = ?1 AND State = 'pending'")
        .bind(1, e.id)
        .run();
    transaction.commit();
}

void DownloadJournal::charge_delivered(const JournalEntry& e) {
    Transaction transaction(db_);
    // The state is read from the row, not from `e`, which may be out of date, and inside the
    // transaction, so nobody can settle the download between this check and the charge.
    Statement state = db_.prepare("SELECT State FROM Download WHERE ID = ?1");
    state.bind(1, e.id);
    if (state.step() && (state.text_view(0) == "pending" || state.text_view(0) == "sent")) {
        write_charge(e, "done");
    }
    transaction.commit();
}

void DownloadJournal::set_state(const JournalEntry& e, const char* state) {
    Transaction transaction(db_);
    db_.prepare("UPDATE Download SET State = ?2 WHERE ID = ?1").bind(1, e.id).bind(2, state).run();
    transaction.commit();
}

void DownloadJournal::finish(const JournalEntry& e) {
    set_state(e, "done");
}

void DownloadJournal::charge_owed() {
    while (!owed_.empty()) {
        // An entry leaves the list only once its charge has returned: if this throws, it stays at
        // the front for the next call.
        charge_delivered(owed_.front());
        owed_.erase(owed_.begin());
    }
}

void DownloadJournal::undo(const JournalEntry& e) {
    set_state(e, "undone");
}

void DownloadJournal::refund(const JournalEntry& e) {
    Transaction transaction(db_);
    change_account(e.caller_id, refunded, e);
    // A count already at 0 stays 0 instead of turning negative.
    db_.prepare("UPDATE File SET DLCount = max(DLCount - 1, 0) WHERE ID = ?1")
        .bind(1, e.file_id)
        .run();
    db_.prepare("UPDATE Download SET State = 'undone', Copied = 0 WHERE ID = ?1")
        .bind(1, e.id)
        .run();
    if (e.tagged) {
        db_.prepare("DELETE FROM TagStatus WHERE CallerID = ?1 AND FileID = ?2")
            .bind(1, e.caller_id)
            .bind(2, e.file_id)
            .run();
    }
    transaction.commit();
}

std::vector<JournalEntry> DownloadJournal::unsettled(int64_t caller_id) {
    // The columns follow the field order of JournalEntry. Download does not store Free, so it
    // comes from the File row; the LEFT JOIN keeps a download whose file is gone, which then
    // counts as not free.
    Statement s = db_.prepare(
        "SELECT d.ID, d.CallerID, d.FileID, d.Target, d.Bytes, d.Price, "
        "COALESCE(f.Free, 0), d.Tagged, d.State FROM Download d LEFT JOIN File f ON f.ID = "
        "d.FileID WHERE d.CallerID = ?1 AND d.State IN ('pending', 'sent', 'charged') ORDER BY "
        "d.ID");
    s.bind(1, caller_id);
    std::vector<JournalEntry> entries;
    while (s.step()) {
        entries.push_back({s.integer(0), s.integer(1), static_cast<int32_t>(s.integer(2)),
                           s.text(3), s.integer(4), s.integer(5), s.integer(6) != 0,
                           s.integer(7) != 0, state_named(s.text_view(8))});
    }
    return entries;
}

std::vector<int64_t> DownloadJournal::callers_to_settle() {
    // UNION drops duplicates, so a caller with both kinds of leftovers is listed once.
    Statement s =
        db_.prepare("SELECT CallerID FROM Download WHERE State IN ('pending', 'sent', 'charged') "
                    "UNION SELECT CallerID FROM TagStatus");
    std::vector<int64_t> ids;
    while (s.step()) {
        ids.push_back(s.integer(0));
    }
    return ids;
}

void DownloadJournal::keep_statuses(int64_t caller_id, std::span<const offline::TagPair> statuses) {
    Transaction transaction(db_);
    Statement keep =
        db_.prepare("INSERT INTO TagStatus (CallerID, FileID, Status) VALUES (?1, "
                    "?2, ?3) ON CONFLICT (CallerID, FileID) DO UPDATE SET Status = ?3");
    for (const offline::TagPair& p : statuses) {
        // run() clears the bindings, so the caller is bound again each time. For a file listed
        // twice the last status stays.
        keep.bind(1, caller_id).bind(2, p.id).bind(3, p.status).run();
    }
    transaction.commit();
}

std::vector<offline::TagPair> DownloadJournal::kept_statuses(int64_t caller_id) {
    Statement s = db_.prepare("SELECT FileID, Status FROM TagStatus WHERE CallerID = ?1");
    s.bind(1, caller_id);
    std::vector<offline::TagPair> statuses;
    while (s.step()) {
        statuses.push_back(
            {static_cast<int32_t>(s.integer(0)), static_cast<int16_t>(s.integer(1))});
    }
    return statuses;
}

// Belongs after the statuses are in the tag file, since kept_statuses finds nothing from here on.
void DownloadJournal::forget_statuses(int64_t caller_id) {
    Transaction transaction(db_);
    db_.prepare("DELETE FROM TagStatus WHERE CallerID = ?1").bind(1, caller_id).run();
    transaction.commit();
}

} // namespace board
