/* What the board's stand-in plug-ins share: their export marker and the
 * entry points whose answers none of them needs to vary. A stand-in sets
 * STAND_IN_VERIFY_RESULT to what its identity handshake answers (0 passes). */
#ifndef BOARD_TESTS_STAND_IN_PLUGIN_H
#define BOARD_TESTS_STAND_IN_PLUGIN_H

#include <keyword/keyword.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT int16_t PLUGDLLVERIFY(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t f,
                             char* maker, char* description, char* stamp, char* product) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)e;
    (void)f;
    (void)maker;
    (void)description;
    (void)stamp;
    (void)product;
    return STAND_IN_VERIFY_RESULT;
}

EXPORT int32_t PLUGDLLSIZE(uint16_t a, uint16_t b) {
    (void)a;
    (void)b;
    return 0;
}

EXPORT int16_t PLUGUNIQUE(uint16_t a, uint16_t b, uint16_t c, uint16_t d, char* t) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    (void)t;
    return 1;
}

#endif
