#include <keyword/alchemw.h>
#include <keyword/keyword.h>

/* A host written in C sees the same layout constants. */
typedef char request_is_178_bytes[KW_REQ_SIZE == 178 ? 1 : -1];
typedef char extra_ends_the_request[KW_REQ_EXTRA + 4 == KW_REQ_SIZE ? 1 : -1];
typedef char file_fixed_part[KW_FILE_TITLE + KW_FILE_TITLE_LEN == KW_FILE_SIZE ? 1 : -1];

KW_PLUGPROCESS_FN boundary_check_process_type(void);
KW_PLUGPROCESS_FN boundary_check_process_type(void) { return 0; }
