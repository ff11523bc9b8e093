#pragma once
// The board's books of downloads. A download is an entry of the journal
// around the copy: pending before the copy starts, charged once the copy is
// whole on the disk (the account, the file's count and, in a tagged run, the
// file's status in one transaction), done once the copy has its name in the
// caller's downloads folder. After a crash at any step the next start of the
// board settles the entry (session/books.hpp): a file is in the caller's
// downloads folder if and only if it is charged and recorded. Over the line,
// where the copy is the caller's, a download is pending while it is sent,
// sent once all of its data went out to the caller, and done with its charge.
//
// The journal also keeps the statuses of a tagged run until they are written
// into the caller's tag file, once, at the end of the run or at recovery.

#include "db/board_rows.hpp"
#include "db/caller_rows.hpp"
#include "db/database.hpp"

#include <cstdint>
#include <files/tag_file.hpp>
#include <span>
#include <string>
#include <vector>

namespace board {

struct JournalEntry {
    enum class State { pending, charged, done, refused, undone, sent };

    int64_t id = 0;
    int64_t caller_id = 0;
    int32_t file_id = 0;
    std::string target; // the copy's name in the caller's downloads folder
    int64_t bytes = 0;
    int64_t price = 0;
    bool free = false;
    bool tagged = false; // taken in a tagged run: its status goes to the tag file
    State state = State::pending;

    // The name the copy has until it is whole and charged.
    std::string part_name() const;
};

class DownloadJournal {
  public:
    explicit DownloadJournal(Database& db);

    // A download about to be copied: pending, nothing charged.
    JournalEntry begin(int64_t caller_id, const FileRow& file, int32_t at,
                       const std::string& target, bool tagged);
    // A download the board would not send: recorded, nothing charged.
    void refuse(int64_t caller_id, const FileRow& file, int32_t at);
    // The copy is whole: the account is charged, the file counted one more
    // download and, in a tagged run, the file kept as downloaded for the tag
    // file, in one transaction.
    void charge(const JournalEntry& entry);
    // The copy has its name.
    void finish(const JournalEntry& entry);
    // Over the line: the file's data went out whole to the caller, the
    // charge is owed whatever the caller's side answers.
    void mark_sent(const JournalEntry& entry);
    // Over the line, where no copy is made: the account charged, the file
    // counted and the download done, in one transaction. A download settled
    // meanwhile (by another run's recovery) is left as it is.
    void charge_delivered(const JournalEntry& entry);
    // A delivered download whose charge met another program's lock or a
    // full disk: owed, kept here until charge_owed writes it.
    void owe(const JournalEntry& entry) { owed_.push_back(entry); }
    const std::vector<JournalEntry>& owed() const { return owed_; }
    // Writes the charges owed, oldest first; throws BoardError, the rest
    // still owed, while the database is locked or cannot be written.
    void charge_owed();
    // A pending download given up: nothing was charged.
    void undo(const JournalEntry& entry);
    // A charged download that never reached the caller: the charge is given
    // back.
    void refund(const JournalEntry& entry);

    // The caller's downloads still pending, sent or charged.
    std::vector<JournalEntry> unsettled(int64_t caller_id);
    // Callers with unsettled downloads or statuses not yet written back.
    std::vector<int64_t> callers_to_settle();

    // Tag statuses of a run, kept until they are written into the tag file.
    void keep_statuses(int64_t caller_id, std::span<const offline::TagPair> statuses);
    std::vector<offline::TagPair> kept_statuses(int64_t caller_id);
    void forget_statuses(int64_t caller_id);

  private:
    void set_state(const JournalEntry& entry, const char* state);
    // The charge's writes, in the open transaction.
    void write_charge(const JournalEntry& entry, const char* state);
    // The account after `change`, written in the open transaction.
    void change_account(int64_t caller_id, Account (*change)(Account, int64_t, int64_t, bool),
                        const JournalEntry& entry);

    Database& db_;
    std::vector<JournalEntry> owed_;
};

} // namespace board
