/*
 * keyword.h - the plug-in side of the boundary between a board host and the
 * keyword plug-in (VEZOVAR).
 *
 * A host loads the plug-in library at run time and drives it only through the
 * entry points below. Everything the plug-in needs of the board it asks of the
 * host's service library (alchemw.h). Records cross the boundary as byte blocks
 * in fixed little-endian layouts; both sides read and write them at the offsets
 * given here and never through a C struct.
 *
 * Calls: the host calls one entry point at a time, on one thread. PLUGTYPE
 * comes first for a handle, PLUGDESTROY last. Answers to queries (PLUGDATA) and
 * commands (PLUGCOMMAND) are delivered in calls of their own, never from inside
 * a service call that the plug-in made.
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

/* ---- The host request record: 178 bytes, both directions ---------------- */

enum {
    KW_REQ_SIZE = 178,
    KW_REQ_CODE = 0,     /* byte: request code out, command code in */
    KW_REQ_VALUE = 1,    /* int16 */
    KW_REQ_FLAG = 3,     /* byte */
    KW_REQ_RESERVED = 4, /* byte, always 0 */
    KW_REQ_ID = 5,       /* int32 */
    KW_REQ_TEXT1 = 9,    /* char[21] */
    KW_REQ_TEXT1_LEN = 21,
    KW_REQ_TEXT2 = 30, /* char[21] */
    KW_REQ_TEXT2_LEN = 21,
    KW_REQ_NUMBER = 51,   /* int32 */
    KW_REQ_FILENAME = 55, /* char[13] */
    KW_REQ_FILENAME_LEN = 13,
    KW_REQ_TEXT = 68, /* char[101] */
    KW_REQ_TEXT_LEN = 101,
    KW_REQ_PRICE = 169, /* int32 */
    KW_REQ_FREE = 173,  /* byte */
    KW_REQ_EXTRA = 174  /* int32 */
};

/* Request codes: plug-in to host, through service 305. */
enum {
    KW_RQ_END = 1,
    KW_RQ_SEARCH_STARTED = 2,
    KW_RQ_SEARCH_STOPPED = 3,
    KW_RQ_CONF_HEADING = 4,
    KW_RQ_LIB_HEADING = 5,
    KW_RQ_FILE_FOUND = 6,
    KW_RQ_SEARCH_DONE = 7,
    KW_RQ_SEARCHING_CONF = 8,
    KW_RQ_SEARCHING_LIB = 9,
    KW_RQ_CONF_ENTRY = 12,
    KW_RQ_CONF_LIST_END = 14,
    KW_RQ_SEARCH_HEADER = 15,
    KW_RQ_DETAILS_MAIN = 19,
    KW_RQ_DETAILS_DATES = 20,
    KW_RQ_DETAILS_TEXT = 21,
    KW_RQ_DETAILS_END = 22,
    KW_RQ_START_PLAIN = 23,
    KW_RQ_START_NEW = 24,
    KW_RQ_NO_BYTES_LEFT = 26,
    KW_RQ_FILES_RATIO = 27,
    KW_RQ_BYTES_RATIO = 28,
    KW_RQ_START_TAGGED = 29,
    KW_RQ_NO_CREDIT = 31,
    KW_RQ_DOWNLOADING = 32,
    KW_RQ_NEXT_TAGGED = 34,
    KW_RQ_NOT_DOWNLOADED = 37,
    KW_RQ_SETTINGS_LOADED = 39,
    KW_RQ_TAGGED_STATUS = 40
};

/* Command codes: host to plug-in, through PLUGCOMMAND. */
enum {
    KW_CMD_CLOSE = 1,
    KW_CMD_START_SEARCH = 2,
    KW_CMD_HALT_SEARCH = 3,
    KW_CMD_DOWNLOAD_FILE = 10,
    KW_CMD_FORWARD_FILE = 11,
    KW_CMD_PREPARE_SEARCH = 13,
    KW_CMD_BEGIN_SELECTION = 16,
    KW_CMD_ADD_SELECTION = 17,
    KW_CMD_SHOW_FILE = 18,
    KW_CMD_RESTART = 25,
    KW_CMD_EXIT = 30,
    KW_CMD_NEXT_TAGGED = 33,
    KW_CMD_TAGGED_FILE = 35,
    KW_CMD_TAGGED_DONE = 36,
    KW_CMD_LOAD_DOWNLOAD_SETTINGS = 38
};

/* Search type bits of KW_CMD_START_SEARCH. */
enum {
    KW_SEARCH_CDROM = 2,    /* libraries on CD-ROM drives may be searched */
    KW_SEARCH_NEW_FILES = 4 /* exactly 4: files new since a moment */
};

/* Status codes of a tagged file (rqTaggedStatus, the tag file). */
enum {
    KW_TAG_TAGGED = 0,
    KW_TAG_DOWNLOADED = 1,
    KW_TAG_NO_SECURITY = 2,
    KW_TAG_FILES_RATIO = 3,
    KW_TAG_BYTES_RATIO = 4,
    KW_TAG_NO_BYTES = 5,
    KW_TAG_NO_CREDIT = 6,
    KW_TAG_NO_SUCH_FILE = 7
};

/* ---- Table records delivered through PLUGDATA ---------------------------- */

/* "Conference", whole record. */
enum {
    KW_CONF_SIZE = 321,
    KW_CONF_ID = 0,   /* int32 */
    KW_CONF_NAME = 4, /* char[61] */
    KW_CONF_NAME_LEN = 61,
    KW_CONF_ACCESS_FLAG = 65, /* char[256] */
    KW_CONF_ACCESS_FLAG_LEN = 256
};

/* "Library", fields "ID,ConfID,Description,Path,DLFlag". */
enum {
    KW_LIB_SIZE = 581,
    KW_LIB_ID = 0,          /* int32 */
    KW_LIB_CONF_ID = 4,     /* int32 */
    KW_LIB_DESCRIPTION = 8, /* char[61] */
    KW_LIB_DESCRIPTION_LEN = 61,
    KW_LIB_PATH = 69, /* char[256] */
    KW_LIB_PATH_LEN = 256,
    KW_LIB_DL_FLAG = 325, /* char[256] */
    KW_LIB_DL_FLAG_LEN = 256
};

/* "File", fields "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,
 * Title,Description": the fixed part, then the description as zero-terminated
 * text of any length at KW_FILE_DESCRIPTION. */
enum {
    KW_FILE_SIZE = 344,
    KW_FILE_ID = 0,         /* int32 */
    KW_FILE_LIB_ID = 4,     /* int32 */
    KW_FILE_DL_COUNT = 8,   /* int16 */
    KW_FILE_FILE_DATE = 10, /* int32 date-time */
    KW_FILE_UL_DATE = 14,   /* int32 date-time */
    KW_FILE_BYTES = 18,     /* int32 size in bytes */
    KW_FILE_FREE = 22,      /* byte, 0 = counts against the caller's bytes */
    KW_FILE_PRICE = 23,     /* int32 */
    KW_FILE_NAME = 27,      /* char[256] */
    KW_FILE_NAME_LEN = 256,
    KW_FILE_TITLE = 283, /* char[61] */
    KW_FILE_TITLE_LEN = 61,
    KW_FILE_DESCRIPTION = 344
};

/* An answer to a query for the field "ID": int32 count, then count int32 IDs.
 * The answer to "Settings"/"DLFlag" is one zero-terminated text. */
enum { KW_IDLIST_COUNT = 0, KW_IDLIST_FIRST = 4 };

/* Date-times are signed counts of minutes on the host's scale. */
enum { KW_MINUTES_PER_DAY = 1440 };

/* No-limit markers of the caller's account. */
#define KW_NO_RATIO 32768u
#define KW_NO_LIMIT INT32_MIN

/* ---- The plug-in's exports ------------------------------------------------
 * Every entry point that works on an instance takes the caller's handle (h1,
 * h2) first and finds its record through service 303. Arguments named "unused"
 * are part of the fixed argument list and carry no meaning. */

/* Creates the instance of a handle. Writes "VEZOVAR.DLL" and three zero bytes
 * into name14 (14 bytes, owned by the host). Returns 3. */
KW_EXPORT int16_t KW_CALL PLUGTYPE(uint16_t h1, uint16_t h2, char* name14);

/* One step of the instance's state machine. Returns 0 or 1. */
KW_EXPORT int16_t KW_CALL PLUGPROCESS(uint16_t h1, uint16_t h2);

/* Frees the instance of a handle; no call for it may follow. */
KW_EXPORT void KW_CALL PLUGDESTROY(uint16_t h1, uint16_t h2);

/* Writes the "already loaded" message into text (host's buffer, at least 64
 * bytes). Returns 1. Needs no instance. */
KW_EXPORT int16_t KW_CALL PLUGUNIQUE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                     uint16_t unused4, char* text);

/* Do nothing and return 0. */
KW_EXPORT int16_t KW_CALL PLUGDIALOG(uint16_t unused1, uint16_t unused2, uint16_t unused3);
KW_EXPORT int16_t KW_CALL PLUGBUTTON(uint16_t unused1, uint16_t unused2, uint16_t unused3);

/* The answer to the instance's last query. answer is the host's block, valid
 * only during the call, or NULL when nothing matched. Returns 0. */
KW_EXPORT int16_t KW_CALL PLUGDATA(uint16_t h1, uint16_t h2, uint16_t unused, const void* answer);

/* Does nothing and returns 0. */
KW_EXPORT int16_t KW_CALL PLUGMOUSE(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                    uint16_t unused4, uint16_t unused5);

/* The package's size in bytes: 350896. Needs no instance. */
KW_EXPORT int32_t KW_CALL PLUGDLLSIZE(uint16_t unused1, uint16_t unused2);

/* The next file of the package, written into both buffers (at least 13 bytes
 * each). Returns 1, or 0 with empty texts when all four have been named. */
KW_EXPORT int16_t KW_CALL PLUGNEXTDLL(uint16_t h1, uint16_t h2, char* buf1, uint16_t unused1,
                                      char* buf2, uint16_t unused2);

/* The identity handshake. Returns 0 when the four texts are the expected
 * ones (buffers untouched), else 1 (a text empty) or 3 (a text differs), and
 * then writes the plug-in's own four texts into the buffers (at least 64
 * bytes each). Needs no instance. */
KW_EXPORT int16_t KW_CALL PLUGDLLVERIFY(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                        uint16_t unused4, uint16_t unused5, uint16_t unused6,
                                        char* maker, char* description, char* stamp, char* product);

/* A command of the host in the request layout (178 bytes, read only). Returns
 * 0, 1, or 2 exactly when the plug-in has sent rqEnd. */
KW_EXPORT int16_t KW_CALL PLUGCOMMAND(uint16_t h1, uint16_t h2, const void* request178,
                                      uint16_t unused);

/* Do nothing and return 1. */
KW_EXPORT int16_t KW_CALL PLUGBROADCAST(uint16_t unused1, uint16_t unused2, uint16_t unused3,
                                        uint16_t unused4, uint16_t unused5);

/* Do nothing. */
KW_EXPORT void KW_CALL PLUGACTIVATE(uint16_t unused1, uint16_t unused2, uint16_t unused3);

/* Paints the plug-in's banner on a device context; with no device context on
 * this platform it does nothing. */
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
