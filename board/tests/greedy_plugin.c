/* A plug-in that takes more than it is given, for the board's tests: it
 * passes the identity handshake, then hands the board (service 291) the
 * files named in GREEDY_TAKES ("1001,1001,1050") whatever the caller was
 * offered, and makes the query filter of GREEDY_QUERY, which is none of the
 * plug-in's. Started with "-T" it asks for the first tagged file, answers it
 * as downloaded and takes it twice before the others. */
#include <keyword/alchemw.h>
#define STAND_IN_VERIFY_RESULT 0
#include "stand_in_plugin.h"

#include <stdlib.h>
#include <string.h>

/* Only its address matters: PLUGTYPE hands it to ALCHEMW_304. */
static int instance;
/* Lets PLUGPROCESS do its work once; PLUGDESTROY clears it so that a later start works again. */
static int started;
static int package_named;

/* Packs value and id low byte first: id 1050 (0x041A) becomes 1A 04 00 00. The id is shifted as
   unsigned, so a negative one keeps its bit pattern. */
static void file_request(uint16_t h1, uint16_t h2, uint8_t code, int16_t value, int32_t id) {
    uint8_t request[KW_REQ_SIZE];
    memset(request, 0, sizeof request);
    request[KW_REQ_CODE] = code;
    request[KW_REQ_VALUE] = (uint8_t)(value & 0xFF);
    request[KW_REQ_VALUE + 1] = (uint8_t)((value >> 8) & 0xFF);
    for (int i = 0; i < 4; ++i) {
        request[KW_REQ_ID + i] = (uint8_t)(((uint32_t)id >> (8 * i)) & 0xFF);
    }
    ALCHEMW_305(h1, h2, request, KW_REQ_SIZE);
}

/* Walks the list number by number. Repeats are passed on as they come, so "1001,1001,1050" makes
   three calls. Text that is not a number ends the walk; without that break the pointer would stand
   still and the loop would not end. */
static void take_the_named_files(uint16_t h1, uint16_t h2) {
    const char* takes = getenv("GREEDY_TAKES");
    while (takes != NULL && *takes != '\0') {
        char* end = NULL;
        long id = strtol(takes, &end, 10);
        if (end == takes) {
            break;
        }
        ALCHEMW_291(h1, h2, (int32_t)id);
        takes = *end == ',' ? end + 1 : end;
    }
}

EXPORT int16_t PLUGTYPE(uint16_t h1, uint16_t h2, char* name) {
    /* Eleven letters and three zeros make the 14 bytes copied, so the caller's buffer must hold at
       least that many. */
    memcpy(name, "VEZOVAR.DLL\0\0\0", 14);
    ALCHEMW_304(h1, h2, &instance);
    return 3;
}

EXPORT int16_t PLUGPROCESS(uint16_t h1, uint16_t h2) {
    if (started) {
        return 0;
    }
    started = 1;
    const char* query = getenv("GREEDY_QUERY");
    if (query != NULL) {
        ALCHEMW_255(h1, h2, "File", "ID", query);
    }
    /* One byte more than the call is told of, so strcmp finds a closing zero even when all 20 are
       filled. */
    char parameter[21] = {0};
    ALCHEMW_234(h1, h2, parameter, 20);
    if (strcmp(parameter, "-T") == 0) {
        /* No end is requested here: the takes and the closing request wait until PLUGCOMMAND
           receives the tagged file. */
        file_request(h1, h2, KW_RQ_START_TAGGED, 0, 0);
    } else {
        take_the_named_files(h1, h2);
        file_request(h1, h2, KW_RQ_END, 0, 0);
    }
    return 0;
}

EXPORT void PLUGDESTROY(uint16_t h1, uint16_t h2) {
    (void)h1;
    (void)h2;
    started = 0;
}

EXPORT int16_t PLUGDATA(uint16_t h1, uint16_t h2, uint16_t c, const void* answer) {
    (void)c;
    (void)answer;
    ALCHEMW_239(h1, h2);
    ALCHEMW_240(h1, h2);
    return 0;
}

EXPORT int16_t PLUGCOMMAND(uint16_t h1, uint16_t h2, const void* command, uint16_t c) {
    (void)c;
    const uint8_t* bytes = command;
    switch (bytes[KW_REQ_CODE]) {
    case KW_CMD_LOAD_DOWNLOAD_SETTINGS:
        file_request(h1, h2, KW_RQ_SETTINGS_LOADED, 0, 0);
        return 1;
    case KW_CMD_TAGGED_FILE: {
        /* Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
           more would overflow at 24 bits. */
        int32_t id =
            (int32_t)((uint32_t)bytes[KW_REQ_ID] | (uint32_t)bytes[KW_REQ_ID + 1] << 8 |
                      (uint32_t)bytes[KW_REQ_ID + 2] << 16 | (uint32_t)bytes[KW_REQ_ID + 3] << 24);
        /* The status goes out before the file is taken, and the end request comes last, after the
           named files. */
        file_request(h1, h2, KW_RQ_TAGGED_STATUS, KW_TAG_DOWNLOADED, id);
        ALCHEMW_291(h1, h2, id);
        ALCHEMW_291(h1, h2, id);
        take_the_named_files(h1, h2);
        file_request(h1, h2, KW_RQ_END, 0, 0);
        return 2;
    }
    case KW_CMD_EXIT:
    case KW_CMD_CLOSE:
        file_request(h1, h2, KW_RQ_END, 0, 0);
        return 2;
    default:
        return 0;
    }
}

EXPORT int16_t PLUGNEXTDLL(uint16_t h1, uint16_t h2, char* first, uint16_t a, char* second,
                           uint16_t b) {
    static const char* names[] = {"VEZOVAR.DLL", "VEZOVAR.HLP", "LORIMAX.EXE", "LORIMAX.HLP"};
    (void)h1;
    (void)h2;
    (void)a;
    (void)b;
    /* Four calls give one name each, the fifth gives empty names and 0. Resetting the index there
       lets the next round start from the first name. */
    if (package_named == 4) {
        package_named = 0;
        first[0] = second[0] = 0;
        return 0;
    }
    strcpy(first, names[package_named]);
    strcpy(second, names[package_named]);
    ++package_named;
    return 1;
}
