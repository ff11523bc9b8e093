/*
 * alchemw.h - the board host's service library as the keyword plug-in uses it.
 *
 * The host provides these functions; the plug-in calls them. The number in
 * each name is the service's ordinal in the host's library ALCHEMW. On POSIX
 * they are C symbols that the plug-in's shared library leaves undefined and
 * that bind to the host process when it loads the plug-in: the host
 * executable exports them (linked with -rdynamic, CMake ENABLE_EXPORTS) or
 * loads a library that does, with RTLD_GLOBAL, before the plug-in. Provide
 * every one of them, even those a host has no use for.
 *
 * Every service is called from inside one of the plug-in's entry points and
 * returns before it; none may call back into the plug-in. The plug-in checks
 * no service's result beyond what each one below says it uses.
 *
 * Handles: h1, h2 are the handle of the entry point that calls the service,
 * passed back unchanged. They name the caller whose values the service gives.
 *
 * Buffers: a buffer followed by a size n belongs to the plug-in and holds at
 * least n + 1 bytes: the host writes at most n characters and a terminating
 * zero, always the zero. A text the plug-in passes in is zero-terminated, the
 * plug-in's, and valid only during the call: copy what you keep.
 *
 * Date-times are signed 32-bit counts of minutes on the host's own scale; one
 * day is 1440. Any scale will do as long as the current time (ALDATETIMENOW),
 * the last call (128), a file's dates and services 57/58 agree.
 */
#ifndef KEYWORD_ALCHEMW_H
#define KEYWORD_ALCHEMW_H

#include "keyword.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The instance record ---------------------------------------------- */

/* Keeps the plug-in's record pointer under the handle; called once, inside
 * PLUGTYPE. The pointer is the plug-in's: the host keeps it until PLUGDESTROY
 * has returned and never looks behind it. */
void KW_CALL ALCHEMW_304(uint16_t h1, uint16_t h2, void* instance);
/* The pointer kept for the handle, or NULL when none is kept. Called at the
 * start of nearly every entry-point call, PLUGDESTROY included, and from
 * inside them; it must answer from the moment 304 has returned. */
void* KW_CALL ALCHEMW_303(uint16_t h1, uint16_t h2);

/* ---- Requests and queries -------------------------------------------------- */

/* Files a request: request is the plug-in's record of len = KW_REQ_SIZE bytes
 * (KW_RQ_* at byte 0), valid only during the call. The host copies it and acts
 * on it after the entry-point call returns, in the order filed; several may
 * come in one call. The result is not used. */
int16_t KW_CALL ALCHEMW_305(uint16_t h1, uint16_t h2, const void* request, uint16_t len);

/* Queries a table of the board: table name, field list or NULL, filter or
 * NULL, all zero-terminated texts valid only during the call. The filter is
 * exactly "Field==decimal" (signed 32-bit, no blanks). The seven queries the
 * plug-in makes, and the layout of each answer, stand in keyword.h beside the
 * KW_CONF, KW_LIB, KW_FILE and KW_IDLIST layouts. The host answers every query
 * exactly once, in a later call, through PLUGDATA, in the order queried; a
 * query it cannot parse (never paste one into SQL or a path) is answered with
 * no data (NULL). The result is not used. */
int16_t KW_CALL ALCHEMW_255(uint16_t h1, uint16_t h2, const char* table, const char* fields,
                            const char* filter);

/* Called at the start (239) and at the end (240) of every PLUGDATA call, on
 * every way out, also for a handle with no record. Requests filed between them
 * belong to that delivery. What the host does with the bracket is its own
 * (it may, say, release the answer block after 240); both may do nothing. */
void KW_CALL ALCHEMW_239(uint16_t h1, uint16_t h2);
void KW_CALL ALCHEMW_240(uint16_t h1, uint16_t h2);

/* ---- Who the caller may be ---------------------------------------------- */

/* Non-zero when the caller meets one term of a download-flag expression
 * (a conference's AccessFlag, a library's DLFlag or the board's default),
 * e.g. a security flag. term: at most 255 characters, blanks removed; a term
 * standing alone comes as typed, a term inside an ~AND/~OR/~NOT group comes
 * upper-cased, so compare without regard to letter case. Asked for each
 * term in the order it stands, also where its answer no longer changes the
 * outcome. */
int16_t KW_CALL ALCHEMW_178(uint16_t h1, uint16_t h2, const char* term);

/* ---- Texts of the board and the caller ---------------------------------- */

/* The system name, the board's name (n = 255, buffer 256 bytes); returns buf.
 * Asked once, in PLUGTYPE; sent on in rqSearchHeader and rqStartTagged (TEXT,
 * cut to 100 characters). */
char* KW_CALL ALCHEMW_280(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* A text of the host's own that the plug-in passes on in TEXT1 of
 * rqSearchHeader and rqStartTagged (n = 20), e.g. the caller's login. The
 * result is not used. */
int32_t KW_CALL ALCHEMW_281(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* The parameter text with which the board started this instance (n = 256),
 * read at the first PLUGPROCESS and after each cmdRestart. Compared whole
 * after upper-casing a to z: "-T" starts a tagged run, "-N" reports
 * rqStartNew, anything else (the empty text too) rqStartPlain. */
void KW_CALL ALCHEMW_234(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* First and second part of the caller's name (n = 100), for the activity
 * log. */
void KW_CALL ALCHEMW_154(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
void KW_CALL ALCHEMW_156(uint16_t h1, uint16_t h2, char* buf, uint16_t n);

/* ---- The caller's account -------------------------------------------------
 * Read when a download is checked, in the order ratio, byte allowance,
 * credit; after the first refusal nothing more is read. In a tagged run the
 * files and bytes downloaded, the byte allowance and the credit are read once
 * at its start and kept as running totals, which each approved file updates;
 * ratios and uploads are read at every check. The plug-in only reads: charging
 * a download is the host's work when it acts on service 291. A ratio is the
 * units the caller may download for each unit uploaded; KW_NO_RATIO means no
 * ratio. Byte allowances and credit: KW_NO_LIMIT means no limit. */
uint16_t KW_CALL ALCHEMW_141(uint16_t h1, uint16_t h2); /* files uploaded */
uint16_t KW_CALL ALCHEMW_142(uint16_t h1, uint16_t h2); /* files downloaded */
uint16_t KW_CALL ALCHEMW_148(uint16_t h1, uint16_t h2); /* files ratio */
uint16_t KW_CALL ALCHEMW_147(uint16_t h1, uint16_t h2); /* bytes ratio */
int32_t KW_CALL ALCHEMW_124(uint16_t h1, uint16_t h2);  /* bytes uploaded */
int32_t KW_CALL ALCHEMW_125(uint16_t h1, uint16_t h2);  /* bytes downloaded */
/* Three sources of the byte allowance, the bytes the caller may still
 * download: the first that is not KW_NO_LIMIT counts, the third whatever it
 * gives. */
int32_t KW_CALL ALCHEMW_129(uint16_t h1, uint16_t h2); /* byte allowance 1 */
int32_t KW_CALL ALCHEMW_130(uint16_t h1, uint16_t h2); /* byte allowance 2 */
int32_t KW_CALL ALCHEMW_131(uint16_t h1, uint16_t h2); /* byte allowance 3 */
int32_t KW_CALL ALCHEMW_126(uint16_t h1, uint16_t h2); /* credit, against file prices */
/* The date-time of the caller's last call: the days in rqSearchHeader and the
 * start of a new-files search "since the last call". */
int32_t KW_CALL ALCHEMW_128(uint16_t h1, uint16_t h2);

/* ---- Date-times and amounts ---------------------------------------------- */

/* The current date-time. */
int32_t KW_CALL ALDATETIMENOW(uint16_t h1, uint16_t h2);

/* Splits a date-time into three parts of the host's choosing (no handle;
 * the three pointers are the plug-in's, never NULL); 58 builds the date-time
 * of the start of that day from the same parts in the same order. Used
 * together only, for the start of today in a new-files search. */
void KW_CALL ALCHEMW_57(int32_t when, uint16_t* a, uint16_t* b, uint16_t* c);
int32_t KW_CALL ALCHEMW_58(uint16_t a, uint16_t b, uint16_t c);

/* A date-time as text, in the host's format. 61: the date of an activity log
 * line (n = 50). 63: a date sent in requests (n = 20). 65: the time of day,
 * for the log (n = 50) and in rqDetailsDates (n = 20). */
void KW_CALL ALCHEMW_61(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);
void KW_CALL ALCHEMW_63(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);
void KW_CALL ALCHEMW_65(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);

/* An amount (a file's price) as money text, for TEXT2 of rqDetailsMain. buf
 * holds 256 bytes and the host writes at most 255 characters and a zero; the
 * request keeps the first 20. */
void KW_CALL ALCHEMW_59(uint16_t h1, uint16_t h2, char* buf, int32_t amount);

/* ---- Files --------------------------------------------------------------- */

/* Takes a file for download to the caller: the plug-in has checked the
 * caller's account and the host sends the file and charges it, after the
 * entry-point call returns. Called by cmdDownloadFile (before rqDownloading
 * is filed) and by a tagged run (after rqTaggedStatus KW_TAG_DOWNLOADED). */
void KW_CALL ALCHEMW_291(uint16_t h1, uint16_t h2, int32_t file_id);
/* Acts on a forwarded file (cmdForwardFile), as the host sees fit. */
void KW_CALL ALCHEMW_294(uint16_t h1, uint16_t h2, int32_t file_id);

#ifdef __cplusplus
}
#endif

#endif /* KEYWORD_ALCHEMW_H */
