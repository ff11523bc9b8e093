/*
 * alchemw.h - the board host's service library as the keyword plug-in uses it.
 *
 * The host provides these functions; the plug-in calls them. On POSIX they are
 * C symbols that the plug-in's shared library leaves undefined and that bind to
 * the host process when it loads the plug-in: the host executable exports them
 * (or loads a library that does, with global visibility, before the plug-in).
 *
 * Every service is called from inside one of the plug-in's entry points and
 * returns before it; none may call back into the plug-in. A buffer followed by
 * a size n belongs to the plug-in and holds at least n + 1 bytes: the host
 * writes at most n characters and a terminating zero. Texts the plug-in passes
 * in are zero-terminated and valid only during the call.
 *
 * Date-times are signed 32-bit counts of minutes on the host's own scale; one
 * day is 1440.
 */
#ifndef KEYWORD_ALCHEMW_H
#define KEYWORD_ALCHEMW_H

#include "keyword.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Instance keeping: 304 stores the plug-in's record pointer under the handle,
 * 303 hands it back (NULL when none is kept). The pointer is the plug-in's;
 * the host keeps it until PLUGDESTROY and never looks behind it. */
void KW_CALL ALCHEMW_304(uint16_t h1, uint16_t h2, void* instance);
void* KW_CALL ALCHEMW_303(uint16_t h1, uint16_t h2);

/* Files a request (KW_REQ_SIZE bytes, the plug-in's). The host copies it and
 * acts on it after the entry-point call returns. */
int16_t KW_CALL ALCHEMW_305(uint16_t h1, uint16_t h2, const void* request, uint16_t len);

/* Queries a table: table name, field list or NULL, filter or NULL. The filter
 * is exactly "Field==decimal". The answer arrives later through PLUGDATA; a
 * query the host cannot parse is answered with no data. */
int16_t KW_CALL ALCHEMW_255(uint16_t h1, uint16_t h2, const char* table, const char* fields,
                            const char* filter);

/* Called at the start and at the end of every PLUGDATA call. */
void KW_CALL ALCHEMW_239(uint16_t h1, uint16_t h2);
void KW_CALL ALCHEMW_240(uint16_t h1, uint16_t h2);

/* Non-zero when the caller meets a term of a download-flag expression. */
int16_t KW_CALL ALCHEMW_178(uint16_t h1, uint16_t h2, const char* term);

/* The system name (n = 255); returns buf. */
char* KW_CALL ALCHEMW_280(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* A text of the host's that the plug-in passes on in requests (n = 20); the
 * result is not used. */
int32_t KW_CALL ALCHEMW_281(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* The parameter text with which the board started this instance (n = 256). */
void KW_CALL ALCHEMW_234(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
/* First and second part of the caller's name (n = 100). */
void KW_CALL ALCHEMW_154(uint16_t h1, uint16_t h2, char* buf, uint16_t n);
void KW_CALL ALCHEMW_156(uint16_t h1, uint16_t h2, char* buf, uint16_t n);

/* The caller's account. Ratios: KW_NO_RATIO means no ratio. Byte allowances
 * and credit: KW_NO_LIMIT means no limit. */
uint16_t KW_CALL ALCHEMW_141(uint16_t h1, uint16_t h2); /* files uploaded */
uint16_t KW_CALL ALCHEMW_142(uint16_t h1, uint16_t h2); /* files downloaded */
uint16_t KW_CALL ALCHEMW_148(uint16_t h1, uint16_t h2); /* files ratio */
uint16_t KW_CALL ALCHEMW_147(uint16_t h1, uint16_t h2); /* bytes ratio */
int32_t KW_CALL ALCHEMW_124(uint16_t h1, uint16_t h2);  /* bytes uploaded */
int32_t KW_CALL ALCHEMW_125(uint16_t h1, uint16_t h2);  /* bytes downloaded */
int32_t KW_CALL ALCHEMW_129(uint16_t h1, uint16_t h2);  /* byte allowance 1 */
int32_t KW_CALL ALCHEMW_130(uint16_t h1, uint16_t h2);  /* byte allowance 2 */
int32_t KW_CALL ALCHEMW_131(uint16_t h1, uint16_t h2);  /* byte allowance 3 */
int32_t KW_CALL ALCHEMW_126(uint16_t h1, uint16_t h2);  /* credit */
int32_t KW_CALL ALCHEMW_128(uint16_t h1, uint16_t h2);  /* last call */

/* The current date-time. */
int32_t KW_CALL ALDATETIMENOW(uint16_t h1, uint16_t h2);

/* Splits a date-time into three parts (no handle); 58 builds the date-time of
 * the start of the day from the same parts in the same order. */
void KW_CALL ALCHEMW_57(int32_t when, uint16_t* a, uint16_t* b, uint16_t* c);
int32_t KW_CALL ALCHEMW_58(uint16_t a, uint16_t b, uint16_t c);

/* A date-time as text: 61 and 63 the date, 65 the time of day. */
void KW_CALL ALCHEMW_61(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);
void KW_CALL ALCHEMW_63(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);
void KW_CALL ALCHEMW_65(uint16_t h1, uint16_t h2, int32_t when, char* buf, uint16_t n);

/* An amount as money text; buf holds at least 256 bytes and the host writes
 * at most 255 characters. */
void KW_CALL ALCHEMW_59(uint16_t h1, uint16_t h2, char* buf, int32_t amount);

/* Takes a file for download to the caller. */
void KW_CALL ALCHEMW_291(uint16_t h1, uint16_t h2, int32_t file_id);
/* Acts on a forwarded file (cmdForwardFile). */
void KW_CALL ALCHEMW_294(uint16_t h1, uint16_t h2, int32_t file_id);

#ifdef __cplusplus
}
#endif

#endif /* KEYWORD_ALCHEMW_H */
