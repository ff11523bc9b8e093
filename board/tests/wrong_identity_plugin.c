/* A library with the plug-in's entry points that does not pass the identity
 * handshake, for the board's tests. */
#define STAND_IN_VERIFY_RESULT 3
#include "stand_in_plugin.h"

EXPORT int16_t PLUGTYPE(uint16_t a, uint16_t b, char* n) {
    (void)a;
    (void)b;
    (void)n;
    return 3;
}
EXPORT int16_t PLUGPROCESS(uint16_t a, uint16_t b) {
    (void)a;
    (void)b;
    return 0;
}
EXPORT void PLUGDESTROY(uint16_t a, uint16_t b) {
    (void)a;
    (void)b;
}
EXPORT int16_t PLUGDATA(uint16_t a, uint16_t b, uint16_t c, const void* d) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    return 0;
}
EXPORT int16_t PLUGCOMMAND(uint16_t a, uint16_t b, const void* r, uint16_t c) {
    (void)a;
    (void)b;
    (void)r;
    (void)c;
    return 0;
}
EXPORT int16_t PLUGNEXTDLL(uint16_t a, uint16_t b, char* x, uint16_t c, char* y, uint16_t d) {
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    x[0] = y[0] = 0;
    return 0;
}
