#include "db/schema.hpp"

#include "db/drive_store.hpp"
#include "db/search_index.hpp"

#include <array>
#include <string>

namespace board {
namespace {

// Version 1: the tables of the boards made before boards were marked.
constexpr const char* tables_of_version_1 = R"sql(
CREATE TABLE Settings (
  ID INTEGER PRIMARY KEY CHECK (ID = 1),
  SystemName TEXT NOT NULL,
  DLFlag TEXT NOT NULL DEFAULT '');
CREATE TABLE Conference (
  ID INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
  Name TEXT NOT NULL,
  AccessFlag TEXT NOT NULL DEFAULT '');
CREATE TABLE Library (
  ID INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
  ConfID INTEGER NOT NULL REFERENCES Conference(ID),
  Description TEXT NOT NULL,
  Path TEXT NOT NULL,
  DLFlag TEXT NOT NULL DEFAULT '');
CREATE INDEX LibraryByConf ON Library(ConfID, ID);
CREATE TABLE File (
  ID INTEGER PRIMARY KEY CHECK (ID BETWEEN -2147483648 AND 2147483647),
  LibID INTEGER NOT NULL REFERENCES Library(ID),
  DLCount INTEGER NOT NULL DEFAULT 0,
  FileDate INTEGER NOT NULL,
  ULDate INTEGER NOT NULL,
  Size INTEGER NOT NULL,
  Free INTEGER NOT NULL DEFAULT 0,
  Price INTEGER NOT NULL DEFAULT 0,
  Name TEXT NOT NULL,
  Title TEXT NOT NULL,
  Description TEXT NOT NULL DEFAULT '');
CREATE INDEX FileByLib ON File(LibID, ID);
CREATE TABLE Caller (
  ID INTEGER PRIMARY KEY,
  Login TEXT NOT NULL UNIQUE,
  FirstName TEXT NOT NULL,
  SecondName TEXT NOT NULL,
  FilesUploaded INTEGER NOT NULL DEFAULT 0,
  FilesDownloaded INTEGER NOT NULL DEFAULT 0,
  FilesRatio INTEGER NOT NULL DEFAULT 32768,
  BytesRatio INTEGER NOT NULL DEFAULT 32768,
  BytesUploaded INTEGER NOT NULL DEFAULT 0,
  BytesDownloaded INTEGER NOT NULL DEFAULT 0,
  ByteAllowance1 INTEGER NOT NULL DEFAULT -2147483648,
  ByteAllowance2 INTEGER NOT NULL DEFAULT -2147483648,
  ByteAllowance3 INTEGER NOT NULL DEFAULT -2147483648,
  Credit INTEGER NOT NULL DEFAULT -2147483648,
  LastCall INTEGER NOT NULL,
  Folder TEXT NOT NULL);
CREATE TABLE CallerTerm (
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  Term TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY (CallerID, Term));
CREATE TABLE Download (
  ID INTEGER PRIMARY KEY,
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  FileID INTEGER NOT NULL,
  At INTEGER NOT NULL,
  Bytes INTEGER NOT NULL,
  Price INTEGER NOT NULL,
  Copied INTEGER NOT NULL);
)sql";

// Version 2: the downloads journal (a download is pending, charged, then
// done, or refused or undone uncharged), the tag statuses kept until the
// caller's tag file is written, and callers' folders relative to the
// board's folder, so that a board can be moved.
constexpr const char* changes_of_version_2 = R"sql(
ALTER TABLE Download ADD COLUMN State TEXT NOT NULL DEFAULT 'done'
  CHECK (State IN ('pending', 'charged', 'done', 'refused', 'undone'));
ALTER TABLE Download ADD COLUMN Target TEXT NOT NULL DEFAULT '';
ALTER TABLE Download ADD COLUMN Tagged INTEGER NOT NULL DEFAULT 0;
UPDATE Download SET State = 'refused' WHERE Copied = 0;
CREATE INDEX DownloadUnsettled ON Download(CallerID) WHERE State IN ('pending', 'charged');
CREATE TABLE TagStatus (
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  FileID INTEGER NOT NULL,
  Status INTEGER NOT NULL,
  PRIMARY KEY (CallerID, FileID)) WITHOUT ROWID;
UPDATE Caller SET Folder = 'callers/' || Login
  WHERE substr(Folder, -length('/callers/' || Login)) = '/callers/' || Login;
)sql";

// Version 3: the drives, each DOS drive letter mapped to a folder; a board
// made before keeps its libraries' letters in its own drives/ folder.
const std::string changes_of_version_3 = std::string(R"sql(
CREATE TABLE Drive (
  Letter TEXT PRIMARY KEY CHECK (length(Letter) = 1 AND Letter BETWEEN 'A' AND 'Z'),
  Folder TEXT NOT NULL);
INSERT INTO Drive (Letter, Folder) )sql") +
                                         drives_before_mapping + ";";

// Version 5: callers on the line, in a table of their own: the salted hash
// of a caller's password (none: the caller cannot log in on the line) and
// the caller's own folder on their PC, which the results file names for the
// tag file.
constexpr const char* changes_of_version_5 = R"sql(
CREATE TABLE IF NOT EXISTS CallerLine (
  CallerID INTEGER PRIMARY KEY REFERENCES Caller(ID),
  PasswordHash TEXT,
  OfflineFolder TEXT NOT NULL DEFAULT '');
)sql";

// Version 6: callers' SSH public keys, each an OpenSSH key's type and
// base64 text, any of which logs its caller in over SSH.
constexpr const char* changes_of_version_6 = R"sql(
CREATE TABLE IF NOT EXISTS CallerKey (
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  KeyType TEXT NOT NULL,
  KeyText TEXT NOT NULL,
  Comment TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (CallerID, KeyType, KeyText)) WITHOUT ROWID;
)sql";

// Version 7: the files callers forwarded to the sysop, with who and when;
// the callers added who have not called yet (those of older boards count as
// having called); the code page of the board's texts when it is not 437;
// what callers on the line answered of their terminal's characters.
constexpr const char* changes_of_version_7 = R"sql(
CREATE TABLE IF NOT EXISTS CallerTerminal (
  CallerID INTEGER PRIMARY KEY REFERENCES Caller(ID),
  Utf8 INTEGER NOT NULL CHECK (Utf8 IN (0, 1)));
CREATE TABLE IF NOT EXISTS CodePage (
  ID INTEGER PRIMARY KEY CHECK (ID = 1),
  Number INTEGER NOT NULL CHECK (Number IN (437, 1252)));
CREATE TABLE IF NOT EXISTS Forward (
  ID INTEGER PRIMARY KEY,
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  FileID INTEGER NOT NULL,
  At INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS NeverCalled (
  CallerID INTEGER PRIMARY KEY REFERENCES Caller(ID));
)sql";

// Version 9: a download over the line whose data went out whole is "sent"
// until its charge is written; SQLite changes a CHECK only with its table.
constexpr const char* changes_of_version_9 = R"sql(
CREATE TABLE DownloadOfVersion9 (
  ID INTEGER PRIMARY KEY,
  CallerID INTEGER NOT NULL REFERENCES Caller(ID),
  FileID INTEGER NOT NULL,
  At INTEGER NOT NULL,
  Bytes INTEGER NOT NULL,
  Price INTEGER NOT NULL,
  Copied INTEGER NOT NULL,
  State TEXT NOT NULL DEFAULT 'done'
    CHECK (State IN ('pending', 'sent', 'charged', 'done', 'refused', 'undone')),
  Target TEXT NOT NULL DEFAULT '',
  Tagged INTEGER NOT NULL DEFAULT 0);
INSERT INTO DownloadOfVersion9 (ID, CallerID, FileID, At, Bytes, Price, Copied, State, Target,
  Tagged) SELECT ID, CallerID, FileID, At, Bytes, Price, Copied, State, Target, Tagged
  FROM Download;
DROP TABLE Download;
ALTER TABLE DownloadOfVersion9 RENAME TO Download;
CREATE INDEX DownloadUnsettled ON Download(CallerID)
  WHERE State IN ('pending', 'sent', 'charged');
)sql";

// Version 10: logins found without regard to case through an index of
// their own, not by reading every caller: the line's loop looks up each
// login, known or guessed.
constexpr const char* changes_of_version_10 = R"sql(
CREATE INDEX IF NOT EXISTS CallerByLogin ON Caller(Login COLLATE NOCASE);
)sql";

// Each version's SQL, from the one before it; version 1 from nothing.
// Version 4: the search index of the files' texts and upload dates.
// Version 8: the search index made again, with the bytes and pairs of bytes
// of the files' texts for the shortest texts (a board of version 3 or older
// gets it twice, in the same transaction).
const std::array<std::string, board_schema_version> versions = {
    tables_of_version_1,  changes_of_version_2, changes_of_version_3, search_index_tables,
    changes_of_version_5, changes_of_version_6, changes_of_version_7, search_index_tables,
    changes_of_version_9, changes_of_version_10};

// The tables every board has had since version 1.
constexpr const char* count_of_version_1_tables =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN ('Settings', "
    "'Conference', 'Library', 'File', 'Caller', 'CallerTerm', 'Download')";

int64_t pragma_value(Database& db, const char* pragma) {
    Statement s = db.prepare(pragma);
    s.step();
    return s.integer(0);
}

// Runs the versions after `from` and marks the board, in the open
// transaction.
void bring_from(Database& db, int64_t from) {
    for (size_t v = static_cast<size_t>(from); v < versions.size(); ++v) {
        db.execute(versions[v].c_str());
    }
    db.execute(("PRAGMA application_id = " + std::to_string(board_application_id) +
                "; PRAGMA user_version = " + std::to_string(board_schema_version))
                   .c_str());
}

} // namespace

BoardMake make_of(Database& db) {
    int64_t application = pragma_value(db, "PRAGMA application_id");
    int64_t version = pragma_value(db, "PRAGMA user_version");
    if (application == board_application_id) {
        return version == board_schema_version  ? BoardMake::current
               : version < board_schema_version ? BoardMake::older
                                                : BoardMake::newer;
    }
    if (application == 0 && version == 0 && pragma_value(db, count_of_version_1_tables) == 7) {
        return BoardMake::older;
    }
    return BoardMake::none;
}

void create_schema(Database& db) {
    Transaction transaction(db);
    bring_from(db, 0);
    transaction.commit();
}

void bring_up_to_date(Database& db) {
    // Another kwboard may have brought the board up to date while this one
    // waited for the write lock: its version is read again under the lock.
    Transaction transaction(db);
    if (make_of(db) != BoardMake::older) {
        return;
    }
    int64_t application = pragma_value(db, "PRAGMA application_id");
    bring_from(db,
               application == board_application_id ? pragma_value(db, "PRAGMA user_version") : 1);
    transaction.commit();
}

} // namespace board
