#include "engine/requests.hpp"

#include "host/host_request.hpp"
#include "host/services.hpp"

namespace keyword {

void SendCodeOnly(THostHandle h, uint8_t code) {
    THostRequest request;
    request.SetCode(code);
    host::FileRequest(h, request);
}

} // namespace keyword
