/*
 * Sends the host a request record in which only the code is set.
 */
#include "engine/requests.hpp"

#include "base/services.hpp"

#include <keyword/record_codec.hpp>

namespace keyword {

void SendCodeOnly(THostHandle h, uint8_t code) {
    RequestRecord request;
    request.set_code(code);
    host::FileRequest(h, request);
}

} // namespace keyword
