/*
 * Checks at compile time that neighbouring record offsets and lengths leave no gap.
 */
#include <keyword/alchemw.h>
#include <keyword/keyword.h>

static_assert(KW_CONF_ACCESS_FLAG + KW_CONF_ACCESS_FLAG_LEN == KW_CONF_SIZE);
static_assert(KW_LIB_DL_FLAG + KW_LIB_DL_FLAG_LEN == KW_LIB_SIZE);
static_assert(KW_REQ_TEXT + KW_REQ_TEXT_LEN == KW_REQ_PRICE);
