/*
 * keyword.h - the plug-in side of the boundary between a board host and the
 * keyword plug-in (VEZOVAR).
 *
 * A host loads the plug-in library at run time and drives it only through the
 * entry points below. Everything the plug-in needs of the board it asks of the
 * host's service library (alchemw.h). Records cross the boundary as byte blocks
 * in fixed little-endian layouts; both sides read and write them at the offsets
 * given here and never through a C struct. docs/host.md walks through a whole
 * host; this header is the reference for each piece.
 *
 * Instances. The host gives each caller who starts the plug-in a handle, two
 * 16-bit words (h1, h2) unique among the live instances. PLUGTYPE creates the
 * instance of a handle and hands its record pointer to the host (service 304);
 * every later call for the handle gets it back through service 303. The
 * plug-in keeps nothing per caller anywhere else, so any number of instances
 * live side by side in one process.
 *
 * Calls. One entry point at a time, on one thread, across all instances; no
 * entry point blocks or locks. No entry point may be called from inside a
 * service call. PLUGTYPE comes first for a handle, PLUGDESTROY last.
 *
 * The loop. The host calls PLUGPROCESS again and again; each call runs one
 * step of the instance. What the instance tells the host it files as requests
 * (service 305, codes KW_RQ_*); the host acts on them after the call returns,
 * in the order filed. What it needs from the board it asks as table queries
 * (service 255); the host answers each in a LATER call through PLUGDATA. The
 * caller's wishes reach it as commands (KW_CMD_*) through PLUGCOMMAND, also in
 * calls of their own. Never deliver an answer or a command from inside the
 * call that asked for it.
 */
#ifndef KEYWORD_KEYWORD_H
#define KEYWORD_KEYWORD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calling convention of every boundary function. */
#if defined(_WIN32) && !defined(_WIN64)
#define KW_CALL __stdcall
#else
#define KW_CALL
#endif

/* Marks the plug-in's own exports while the plug-in itself is compiled. */
#if defined(KEYWORD_BUILDING_PLUGIN)
#if defined(_WIN32)
#define KW_EXPORT __declspec(dllexport)
#else
#define KW_EXPORT __attribute__((visibility("default")))
#endif
#else
#define KW_EXPORT
#endif

/* ---- The host request record: 178 bytes, both directions ----------------
 *
 * Out: the plug-in files it with service 305; byte 0 is a request code
 * (KW_RQ_*). In: the host passes it to PLUGCOMMAND; byte 0 is a command code
 * (KW_CMD_*). Integers are little-endian, int32 and int16 signed. A text field
 * of N bytes holds at most N - 1 characters and a zero; the plug-in always
 * writes the zero, cutting longer texts, and reads at most N bytes of a field
 * the host filled. Fields a code does not name are 0 (but see the two groups
 * of requests that share one record, at KW_RQ_CONF_HEADING and
 * KW_RQ_DETAILS_MAIN). */
enum {
    KW_REQ_SIZE = 178,
    KW_REQ_CODE = 0,     /* byte: request code out, command code in */
    KW_REQ_VALUE = 1,    /* int16: a status, a download count, a search type */
    KW_REQ_FLAG = 3,     /* byte: in cmdStartSearch only */
    KW_REQ_RESERVED = 4, /* byte, always 0 */
    KW_REQ_ID = 5,       /* int32: a file ID, a conference ID or a count */
    KW_REQ_TEXT1 = 9,    /* char[21]: a date text, or the text of service 281 */
    KW_REQ_TEXT1_LEN = 21,
    KW_REQ_TEXT2 = 30, /* char[21]: a date, time or money text */
    KW_REQ_TEXT2_LEN = 21,
    KW_REQ_NUMBER = 51,   /* int32: a size in bytes or a number of days */
    KW_REQ_FILENAME = 55, /* char[13]: a base file name, upper-cased */
    KW_REQ_FILENAME_LEN = 13,
    KW_REQ_TEXT = 68, /* char[101]: the main text */
    KW_REQ_TEXT_LEN = 101,
    KW_REQ_PRICE = 169, /* int32: a file's price, in the caller's credit units */
    KW_REQ_FREE = 173,  /* byte: a file's free flag, 0 = counts against bytes */
    KW_REQ_EXTRA = 174  /* int32: the host's own value of cmdShowFile */
};

/* Request codes: plug-in to host, through service 305.
 *
 * For each: when it is filed, the fields it carries (offset names without the
 * KW_REQ_ prefix) and what the host does with it. Date texts come from
 * service 63, time texts from 65, money texts from 59, all of the host's own
 * making. */
enum {
    /* The plug-in has finished with the caller: filed by cmdClose, cmdExit and
     * cmdTaggedDone with no file refused, whose PLUGCOMMAND then returns 2.
     * Code only. The host ends the instance with PLUGDESTROY. */
    KW_RQ_END = 1,
    /* cmdStartSearch has started a search. Code only. The host starts an empty
     * results list and keeps calling PLUGPROCESS. */
    KW_RQ_SEARCH_STARTED = 2,
    /* The search ended early: halted by cmdHaltSearch, or the list of all
     * conferences was answered with no data. Code only. The instance idles
     * and waits for a command; whether a results file is written for what was
     * found so far is the host's choice. */
    KW_RQ_SEARCH_STOPPED = 3,
    /* The first match in a conference. TEXT: the conference's name. The host
     * opens a conference in the results (a conference line of the results
     * file). KW_RQ_CONF_HEADING, KW_RQ_LIB_HEADING and KW_RQ_FILE_FOUND of one
     * match are filed in that order from one record: each sets its own fields
     * over the one before, so read only the fields named for the code. */
    KW_RQ_CONF_HEADING = 4,
    /* The first match in a library. TEXT: the library's description. The host
     * opens a library under the conference last headed. */
    KW_RQ_LIB_HEADING = 5,
    /* A file matches. ID: file ID; TEXT1: upload date text; TEXT2: file date
     * text; NUMBER: size in bytes; FILENAME: the part of the name after the
     * last backslash or colon, a to z upper-cased, at most 12 characters;
     * TEXT: title; PRICE: price; FREE: free flag. The host adds the file under
     * the library last headed (a file line with ID and a title line). */
    KW_RQ_FILE_FOUND = 6,
    /* The search has passed the last conference. Code only. The host writes
     * the results file from the headings and files since KW_RQ_SEARCH_STARTED;
     * the instance idles and waits for a command. */
    KW_RQ_SEARCH_DONE = 7,
    /* The search enters a conference open to the caller. TEXT: its name.
     * Progress only; the host may show it. */
    KW_RQ_SEARCHING_CONF = 8,
    /* The search enters a library open to the caller. TEXT: its description.
     * Progress only. */
    KW_RQ_SEARCHING_LIB = 9,
    /* One conference the caller may choose for a search: it has libraries and
     * is open to the caller. ID: conference ID; TEXT: its name. Filed in the
     * order of the host's conference list. The host collects the offers. */
    KW_RQ_CONF_ENTRY = 12,
    /* The listing after cmdPrepareSearch is complete. Code only. The host lets
     * the caller choose among the offers and sends cmdBeginSelection,
     * cmdAddSelection for each choice and cmdStartSearch. Not filed when the
     * list of all conferences was answered with no data. */
    KW_RQ_CONF_LIST_END = 14,
    /* The head of a new search, filed by cmdPrepareSearch before the listing.
     * TEXT1: the text of service 281; NUMBER: whole days since the caller's
     * last call, at least 1; TEXT: the system name (service 280). The host
     * starts a fresh list of offers. */
    KW_RQ_SEARCH_HEADER = 15,
    /* A file's details, first part; filed with the three below inside the
     * PLUGDATA call that delivered the file cmdShowFile asked for. VALUE: the
     * download count, the 16 bits as delivered; TEXT1: upload date text;
     * TEXT2: price as money text; NUMBER: size; FILENAME: base name as in
     * KW_RQ_FILE_FOUND; TEXT: title; EXTRA: the value the host put in
     * cmdShowFile. The four detail codes share one record: each keeps the
     * fields of the ones before that it does not set. */
    KW_RQ_DETAILS_MAIN = 19,
    /* Details, second part. TEXT1: file date text; TEXT2: file time text;
     * PRICE; FREE. */
    KW_RQ_DETAILS_DATES = 20,
    /* One piece of the description, once per piece in order. TEXT: up to 100
     * characters; one empty piece when there is no description. The host
     * joins the pieces. */
    KW_RQ_DETAILS_TEXT = 21,
    /* The details are complete. ID: the file ID. The host shows the file; the
     * instance idles and waits for a command. When the file query is answered
     * with no data no detail request is filed at all. */
    KW_RQ_DETAILS_END = 22,
    /* The first PLUGPROCESS step of an instance whose start parameter (service
     * 234) is neither "-T" nor "-N". Code only. The instance waits for a
     * command: the caller's turn (typically cmdPrepareSearch). */
    KW_RQ_START_PLAIN = 23,
    /* The same for the start parameter "-N": the board started the plug-in
     * for a search of new files. Code only. The instance waits for a command;
     * typically cmdPrepareSearch, then a search of new files since the last
     * call. */
    KW_RQ_START_NEW = 24,
    /* cmdDownloadFile refused: the caller has too few bytes left. Code only;
     * the file was not taken. The host tells the caller. */
    KW_RQ_NO_BYTES_LEFT = 26,
    /* cmdDownloadFile refused: the caller's files ratio. Code only. */
    KW_RQ_FILES_RATIO = 27,
    /* cmdDownloadFile refused: the caller's bytes ratio. Code only. */
    KW_RQ_BYTES_RATIO = 28,
    /* The first PLUGPROCESS step of an instance started with "-T": a tagged
     * run begins. TEXT1: the text of service 281; TEXT: the system name. The
     * plug-in has taken the caller's account values as running totals. The
     * host reads the caller's tag file and sends cmdLoadDownloadSettings (or
     * cmdExit when there is nothing to do). */
    KW_RQ_START_TAGGED = 29,
    /* cmdDownloadFile refused: the caller has too little credit. Code only. */
    KW_RQ_NO_CREDIT = 31,
    /* cmdDownloadFile passed the checks: service 291 was called for the file
     * in the same call, before this. TEXT: "Downloading File.". */
    KW_RQ_DOWNLOADING = 32,
    /* The plug-in is ready for the next tagged file. Code only. The host
     * sends cmdTaggedFile with the next pair of the tag file, or
     * cmdTaggedDone when none is left. */
    KW_RQ_NEXT_TAGGED = 34,
    /* cmdTaggedDone with files refused. TEXT: "<n> file was not downloaded."
     * or "<n> files were not downloaded.", a line feed, and "Please run the
     * Offline Vantrel to find out why.". The host shows it and ends the call
     * with cmdExit or cmdClose. */
    KW_RQ_NOT_DOWNLOADED = 37,
    /* The board's default download flag is loaded for a tagged run (filed
     * inside the PLUGDATA call that delivered it). Code only. The instance
     * waits for a command: cmdTaggedFile with the first pair, or
     * cmdTaggedDone when the tag file holds none. */
    KW_RQ_SETTINGS_LOADED = 39,
    /* A tagged file is decided. VALUE: its status, KW_TAG_DOWNLOADED to
     * KW_TAG_NO_SUCH_FILE; ID: the file ID as the host relayed it. With
     * KW_TAG_DOWNLOADED for a file not already downloaded, service 291 is
     * called for it in the same call, after this request. The host writes the
     * status into the pair of its tag file. */
    KW_RQ_TAGGED_STATUS = 40
};

/* Command codes: host to plug-in, through PLUGCOMMAND.
 *
 * For each: the fields the host fills (the other bytes should be 0), what the
 * plug-in does and what PLUGCOMMAND returns. Send a command only while no
 * query of the instance is unanswered, except cmdHaltSearch. */
enum {
    /* Forgets the conference selection and files rqEnd. Returns 2. */
    KW_CMD_CLOSE = 1,
    /* Starts a search over the conferences chosen with cmdBeginSelection and
     * cmdAddSelection. VALUE: the search type (KW_SEARCH_*; 0 for a plain
     * text search). FLAG: 1 = every conference, whatever the selection;
     * any other value = the selection.
     * TEXT: the search text, zero-terminated, at most 100 characters are
     * used, a to z upper-cased; it is looked for in each file's base name,
     * title and description; an empty text matches nothing. NUMBER, in a
     * new-files search only: -1 = files uploaded since the caller's last call
     * (service 128); N = since the start of the day N - 1 days before today
     * (1 = today). A new-files search logs its start; a text search logs its
     * end. Files rqSearchStarted and queries the list of all conferences;
     * the walk then runs in PLUGPROCESS and ends with rqSearchDone or
     * rqSearchStopped. Returns 1. */
    KW_CMD_START_SEARCH = 2,
    /* Stops the search at once, logs the halt of a text search and files
     * rqSearchStopped; the instance idles. May overtake the query the walk
     * has open: discard that answer, or deliver it before any other command
     * (it is dropped). The selection stays. Returns 0. */
    KW_CMD_HALT_SEARCH = 3,
    /* Checks one download against the caller's account as the host reports
     * it now (ratios, bytes, credit; the file is taken as not free). ID: file
     * ID; NUMBER: its size in bytes; PRICE: its price. On success calls
     * service 291 and files rqDownloading; otherwise files the refusal code
     * itself (rqNoBytesLeft, rqFilesRatio, rqBytesRatio, rqNoCredit).
     * Returns 1. */
    KW_CMD_DOWNLOAD_FILE = 10,
    /* ID: a file ID, passed to service 294 at once. Returns 1. */
    KW_CMD_FORWARD_FILE = 11,
    /* Starts a search: files rqSearchHeader and queries the board's default
     * download flag; after the answer the listing runs in PLUGPROCESS (one
     * rqConfEntry per conference open to the caller, then rqConfListEnd).
     * No fields. Returns 1. */
    KW_CMD_PREPARE_SEARCH = 13,
    /* Starts a new selection of conferences, replacing the old one. ID: the
     * number of conferences that will follow (room only; a negative number
     * counts as 0). Returns 0. */
    KW_CMD_BEGIN_SELECTION = 16,
    /* Adds one conference to the selection. ID: its conference ID. The
     * selection lasts until the next cmdBeginSelection or cmdClose. Returns
     * 0. */
    KW_CMD_ADD_SELECTION = 17,
    /* Asks for one file's details. ID: file ID; EXTRA: any value of the
     * host's, returned in rqDetailsMain. The next PLUGPROCESS queries the
     * file; PLUGDATA with the answer files rqDetailsMain ... rqDetailsEnd.
     * Returns 1. */
    KW_CMD_SHOW_FILE = 18,
    /* Puts the instance back to its start: the next PLUGPROCESS reads the
     * start parameter again and files rqStartPlain, rqStartNew or
     * rqStartTagged. Returns 1. */
    KW_CMD_RESTART = 25,
    /* Files rqEnd; the selection stays. Returns 2. */
    KW_CMD_EXIT = 30,
    /* Tagged run: the next PLUGPROCESS files rqNextTagged. No fields.
     * Returns 1. */
    KW_CMD_NEXT_TAGGED = 33,
    /* Tagged run: one pair of the caller's tag file. ID: file ID (-1 = none:
     * the plug-in just asks for the next); VALUE: the status the tag file
     * holds. Status KW_TAG_DOWNLOADED is answered at once with rqTaggedStatus
     * KW_TAG_DOWNLOADED and never fetched again; ID -1 and status
     * KW_TAG_DOWNLOADED return 1, and the next PLUGPROCESS files
     * rqNextTagged. Any other status: the file is queried and checked (its
     * library and conference open to the caller, then ratios, bytes and
     * credit against the running totals) over the next calls, which end with
     * rqTaggedStatus and rqNextTagged; returns 0. Send it only in answer to
     * rqSettingsLoaded or rqNextTagged. */
    KW_CMD_TAGGED_FILE = 35,
    /* Tagged run: no pair is left. Files rqEnd and returns 2 when every file
     * of the run was downloaded; otherwise files rqNotDownloaded with the
     * number refused and returns 0. */
    KW_CMD_TAGGED_DONE = 36,
    /* Tagged run: queries the board's default download flag; PLUGDATA with
     * the answer files rqSettingsLoaded. No fields. Returns 1. */
    KW_CMD_LOAD_DOWNLOAD_SETTINGS = 38
};

/* Search type bits of KW_CMD_START_SEARCH (VALUE). */
enum {
    /* Libraries on the board's CD-ROM drives (the settings file's
     * "CD Drives": the first letter of the library's path) are searched only
     * with this bit set and KW_SEARCH_NEW_FILES clear. */
    KW_SEARCH_CDROM = 2,
    /* A VALUE of exactly 4 is a search for new files (NUMBER says since
     * when); any other VALUE is a text search (TEXT). */
    KW_SEARCH_NEW_FILES = 4
};

/* Status codes of a tagged file: the status line of a pair in the tag file
 * (keyword.tag), relayed in cmdTaggedFile (VALUE) and answered in
 * rqTaggedStatus (VALUE). The plug-in answers 1 to 7. */
enum {
    KW_TAG_TAGGED = 0,      /* tagged by the caller, not tried yet */
    KW_TAG_DOWNLOADED = 1,  /* handed to the host for download (291) */
    KW_TAG_NO_SECURITY = 2, /* its library or conference is closed to the caller */
    KW_TAG_FILES_RATIO = 3, /* the caller's files ratio */
    KW_TAG_BYTES_RATIO = 4, /* the caller's bytes ratio */
    KW_TAG_NO_BYTES = 5,    /* too few bytes left */
    KW_TAG_NO_CREDIT = 6,   /* too little credit */
    KW_TAG_NO_SUCH_FILE = 7 /* the board has no such file, or lost its library or conference */
};

/* ---- Table records delivered through PLUGDATA ----------------------------
 *
 * The answer to a query (service 255) is one block of the host's, passed to
 * PLUGDATA and valid only during that call; the plug-in copies the fixed part
 * byte for byte. Each block holds at least the record's size. Texts are
 * zero-terminated within their field (the plug-in reads at most the field).
 * The plug-in makes exactly these seven queries (table, fields, filter):
 *
 *   "Conference"  "ID"  NULL             an ID list of every conference,
 *                                        in the order to list and search them
 *   "Conference"  NULL  "ID==<id>"       one KW_CONF record
 *   "Library"     "ID"  "ConfID==<id>"   an ID list of the conference's libraries
 *   "Library"     "ID,ConfID,Description,Path,DLFlag"  "ID==<id>"
 *                                        one KW_LIB record
 *   "File"        "ID"  "LibID==<id>"    an ID list of the library's files
 *   "File"        "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description"
 *                 "ID==<id>"             one KW_FILE record and its description
 *   "Settings"    "DLFlag"  NULL         the board's default download flag
 *
 * <id> is a signed 32-bit decimal, no blanks. No data (a NULL answer) means
 * nothing matched; see PLUGDATA for what the plug-in makes of it. */

/* "Conference", whole record. */
enum {
    KW_CONF_SIZE = 321,
    KW_CONF_ID = 0,   /* int32 */
    KW_CONF_NAME = 4, /* char[61]: shown in offers, headings and progress */
    KW_CONF_NAME_LEN = 61,
    /* char[256]: the conference's download-flag expression; empty = the
     * board's default ("Settings"/"DLFlag") applies. */
    KW_CONF_ACCESS_FLAG = 65,
    KW_CONF_ACCESS_FLAG_LEN = 256
};

/* "Library", fields "ID,ConfID,Description,Path,DLFlag". */
enum {
    KW_LIB_SIZE = 581,
    KW_LIB_ID = 0,          /* int32 */
    KW_LIB_CONF_ID = 4,     /* int32: the library's conference */
    KW_LIB_DESCRIPTION = 8, /* char[61]: the library's display text */
    KW_LIB_DESCRIPTION_LEN = 61,
    KW_LIB_PATH = 69, /* char[256]: its folder; the first character is the drive letter */
    KW_LIB_PATH_LEN = 256,
    KW_LIB_DL_FLAG = 325, /* char[256]: download-flag expression; empty = the board's default */
    KW_LIB_DL_FLAG_LEN = 256
};

/* "File", fields "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,
 * Title,Description": the fixed part, then the description as zero-terminated
 * text of any length at KW_FILE_DESCRIPTION (an empty text when there is
 * none; the zero is required, the block is KW_FILE_SIZE + length + 1 bytes). */
enum {
    KW_FILE_SIZE = 344,
    KW_FILE_ID = 0,         /* int32 */
    KW_FILE_LIB_ID = 4,     /* int32: the file's library */
    KW_FILE_DL_COUNT = 8,   /* int16: downloads so far */
    KW_FILE_FILE_DATE = 10, /* int32 date-time */
    KW_FILE_UL_DATE = 14,   /* int32 date-time of the upload; new-files searches compare it */
    KW_FILE_BYTES = 18,     /* int32 size in bytes */
    KW_FILE_FREE = 22,      /* byte, 0 = counts against the caller's bytes */
    KW_FILE_PRICE = 23,     /* int32, in the caller's credit units */
    KW_FILE_NAME = 27,      /* char[256]: the file's name, possibly with a folder in front */
    KW_FILE_NAME_LEN = 256,
    KW_FILE_TITLE = 283, /* char[61] */
    KW_FILE_TITLE_LEN = 61,
    KW_FILE_DESCRIPTION = 344
};

/* An answer to a query for the field "ID": int32 count, then count int32 IDs;
 * the block holds 4 + 4 * count bytes, all of which the plug-in reads. A count
 * of 0 (or below) is an empty list, which differs from no data for the list of
 * all conferences (see PLUGDATA). The answer to "Settings"/"DLFlag" is one
 * zero-terminated text; the plug-in keeps at most 255 characters of it. */
enum { KW_IDLIST_COUNT = 0, KW_IDLIST_FIRST = 4 };

/* Date-times are signed counts of minutes on the host's scale. */
enum { KW_MINUTES_PER_DAY = 1440 };

/* No-limit markers of the caller's account (services 147, 148 and 126,
 * 129 to 131). */
#define KW_NO_RATIO 32768u
#define KW_NO_LIMIT INT32_MIN

/* ---- The plug-in's exports ------------------------------------------------
 * Every entry point that works on an instance takes the caller's handle (h1,
 * h2) first and finds its record through service 303; called for a handle
 * with no record kept, it does nothing and returns 0. Arguments named
 * "unused" are part of the fixed argument list and carry no meaning: pass 0.
 * Should the plug-in run out of memory in a call, the call returns 0. */

/* Creates the instance of a handle; the first call for it. Writes
 * "VEZOVAR.DLL" and three zero bytes into name14 (14 bytes, the host's, may
 * be NULL), keeps the new record with service 304, asks for the system name
 * (280) and reads its settings file. Returns 3 (0: out of memory; call
 * PLUGDESTROY for the handle and give up on it). Not again for a live
 * handle. */
KW_EXPORT int16_t KW_CALL PLUGTYPE(uint16_t h1, uint16_t h2, char* name14);

/* One step of the instance, in the host's main loop. Returns 1 when the
 * instance moved on: call PLUGPROCESS again (the next call may find it
 * waiting and return 0). Returns 0 when it waits: it does nothing more until
 * the host delivers the answer to its open query (PLUGDATA) or, with no
 * query open, a command (PLUGCOMMAND). A call while it waits changes nothing
 * and is harmless. Requests and queries made in the call are acted on after
 * it. */
KW_EXPORT int16_t KW_CALL PLUGPROCESS(uint16_t h1, uint16_t h2);

/* Frees the instance of a handle and everything it holds; service 303 must
 * still give the record during the call. Afterwards the host forgets the
 * record pointer; no call for the handle may follow but a new PLUGTYPE. */
KW_EXPORT void KW_CALL PLUGDESTROY(uint16_t h1, uint16_t h2);

/* Writes the "already loaded" message, "You already have the Keyword
 * Quarrix Loaded.", into text (host's buffer, at least 64 bytes), for a
 * caller who starts the plug-in twice. Returns 1. Needs no instance. */
KW_EXPORT int16_t KW_CALL PLUGUNIQUE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                     uint16_t unused4, char* text);

/* Do nothing and return 0. */
KW_EXPORT int16_t KW_CALL PLUGDIALOG(uint16_t unused1, uint16_t unused2, uint16_t unused3);
KW_EXPORT int16_t KW_CALL PLUGBUTTON(uint16_t unused1, uint16_t unused2, uint16_t unused3);

/* The answer to the instance's open query, one call per query, in a later
 * call than the one that queried and in the order queried. answer is the
 * host's block, valid only during the call (the plug-in copies what it
 * keeps), or NULL for no data. The instance's state alone says what the
 * answer is; the query itself is not named. Calls service 239 first and 240
 * last, on every way out. Returns 0.
 *
 * No data: an ID list of libraries or files is empty; the list of all
 * conferences ends a search with rqSearchStopped (an empty list: rqSearchDone)
 * and is an empty list to a listing, which ends with rqConfListEnd; a
 * conference, library or file record is passed over; the details of
 * cmdShowFile end without a request; a tagged file, or its library or
 * conference, gets rqTaggedStatus KW_TAG_NO_SUCH_FILE; the board's default
 * download flag is empty (open to every caller). An ID list of a negative
 * count or of more than 16,777,216 IDs is empty.
 *
 * The plug-in counts the answers it is owed. An answer to a query made before
 * a command moved the instance (cmdHaltSearch, cmdRestart, any command that
 * starts a flow) is dropped whenever it comes, and so is an answer to no
 * query: neither is ever read as the data of the state the instance is in. */
KW_EXPORT int16_t KW_CALL PLUGDATA(uint16_t h1, uint16_t h2, uint16_t unused, const void* answer);

/* Does nothing and returns 0. */
KW_EXPORT int16_t KW_CALL PLUGMOUSE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                    uint16_t unused4, uint16_t unused5);

/* The size in bytes of the plug-in's package, the four files that
 * PLUGNEXTDLL names: 350896. Needs no instance. */
KW_EXPORT int32_t KW_CALL PLUGDLLSIZE(uint16_t unused1, uint16_t unused2);

/* The next file of the package, written into both buffers (the host's, at
 * least 13 bytes each): "VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE",
 * "LORIMAX.HLP", each once per instance. Returns 1, or 0 with empty texts
 * when all four have been named. */
KW_EXPORT int16_t KW_CALL PLUGNEXTDLL(uint16_t h1, uint16_t h2, char* buf1, uint16_t unused1,
                                      char* buf2, uint16_t unused2);

/* The identity handshake, before any instance. The host passes the four
 * texts it expects: maker "Velmora Media", description "Keyword Quarrix User
 * Plug-In", stamp "04/07/96 @ 20:19 V2.0", product "File Keyword Quarrix".
 * Returns 0 when all four are exactly these (buffers untouched): the
 * plug-in is the one expected. Else returns 1 (a text empty or NULL) or 3 (a
 * text differs) and writes the plug-in's own texts into the buffers (at least
 * 64 bytes each): the same, with the stamp "V2.0". A host refuses a plug-in
 * that does not return 0. */
KW_EXPORT int16_t KW_CALL PLUGDLLVERIFY(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                        uint16_t unused4, uint16_t unused5, uint16_t unused6,
                                        char* maker, char* description, char* stamp, char* product);

/* A command of the host in the request layout: request178 is the host's
 * 178-byte record (KW_CMD_* at byte 0), read only and valid during the call.
 * Returns 2 exactly when the plug-in has filed rqEnd: it has finished with
 * the caller, end the instance (PLUGDESTROY) after acting on the call's
 * requests. Returns 1 when the command set the instance going: go on calling
 * PLUGPROCESS. Returns 0 otherwise: a selection command, a halt, a tagged
 * file being queried (answer the query), rqNotDownloaded filed, or a code it
 * does not know (ignored). Each command code says which. */
KW_EXPORT int16_t KW_CALL PLUGCOMMAND(uint16_t h1, uint16_t h2, const void* request178,
                                      uint16_t unused);

/* Do nothing and return 1. */
KW_EXPORT int16_t KW_CALL PLUGBROADCAST(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                        uint16_t unused4, uint16_t unused5);

/* Do nothing. */
KW_EXPORT void KW_CALL PLUGACTIVATE(uint16_t unused1, uint16_t unused2, uint16_t unused3);

/* Paints the plug-in's banner on a device context; with no device context on
 * this platform it does nothing. Needs no instance. */
KW_EXPORT void KW_CALL PLUGPAINT(uint16_t unused1, uint16_t unused2, uint16_t dc, uint16_t unused3,
                                 uint16_t unused4, uint16_t unused5);

/* Does nothing. */
KW_EXPORT void KW_CALL PLUGRESIZE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                  uint16_t unused4);

/* Does nothing and returns 1. */
KW_EXPORT int16_t KW_CALL PLUGRECEIVE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                      uint16_t unused4, uint16_t unused5, uint16_t unused6,
                                      uint16_t unused7);

/* The library's exit procedure; does nothing and returns 1. */
KW_EXPORT int16_t KW_CALL WEP(int16_t unused);

/* Types of the entry points, for hosts that resolve them at run time. */
typedef int16_t(KW_CALL* KW_PLUGTYPE_FN)(uint16_t, uint16_t, char*);
typedef int16_t(KW_CALL* KW_PLUGPROCESS_FN)(uint16_t, uint16_t);
typedef void(KW_CALL* KW_PLUGDESTROY_FN)(uint16_t, uint16_t);
typedef int16_t(KW_CALL* KW_PLUGUNIQUE_FN)(uint16_t, uint16_t, uint16_t, uint16_t, char*);
typedef int16_t(KW_CALL* KW_PLUGDATA_FN)(uint16_t, uint16_t, uint16_t, const void*);
typedef int32_t(KW_CALL* KW_PLUGDLLSIZE_FN)(uint16_t, uint16_t);
typedef int16_t(KW_CALL* KW_PLUGNEXTDLL_FN)(uint16_t, uint16_t, char*, uint16_t, char*, uint16_t);
typedef int16_t(KW_CALL* KW_PLUGDLLVERIFY_FN)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                              uint16_t, char*, char*, char*, char*);
typedef int16_t(KW_CALL* KW_PLUGCOMMAND_FN)(uint16_t, uint16_t, const void*, uint16_t);

#ifdef __cplusplus
}
#endif

#endif /* KEYWORD_KEYWORD_H */
