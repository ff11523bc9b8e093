// The C++ codec stands on its own too: first and alone in its unit.
#include <keyword/record_codec.hpp>

static_assert(sizeof(keyword::RequestRecord) == KW_REQ_SIZE);
