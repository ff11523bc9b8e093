#include "line/telnet_channel.hpp"

#include "errors/board_error.hpp"

#include <libtelnet.h>
#include <string_view>

namespace board {
namespace {

// What the board will do and lets the caller's side do. Echo is the
// board's, so that a password is never shown.
const telnet_telopt_t options[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT}, {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},   {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO}, {-1, 0, 0},
};

// libtelnet's warning when a subnegotiation outgrows its buffer.
constexpr std::string_view overlong_subnegotiation = "subnegotiation buffer size limit";

} // namespace

// The library keeps this pointer and hands it back to event, so the object must stay at its
// address.
TelnetChannel::TelnetChannel(TelnetListener& listener)
    : listener_(listener), telnet_(telnet_init(options, &TelnetChannel::event, 0, this)) {
    if (telnet_ == nullptr) {
        throw BoardError("cannot start the telnet protocol for a connection");
    }
}

TelnetChannel::~TelnetChannel() {
    telnet_free(telnet_);
}

void TelnetChannel::open() {
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
}

void TelnetChannel::received(std::string_view bytes) {
    telnet_recv(telnet_, bytes.data(), bytes.size());
}

void TelnetChannel::send(std::string_view bytes) {
    // The library doubles the byte 255, which starts telnet commands, so binary data arrives
    // intact.
    telnet_send(telnet_, bytes.data(), bytes.size());
}

// Telnet agrees on each direction separately, hence two requests.
void TelnetChannel::binary(bool on) {
    telnet_negotiate(telnet_, on ? TELNET_WILL : TELNET_WONT, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, on ? TELNET_DO : TELNET_DONT, TELNET_TELOPT_BINARY);
}

void TelnetChannel::event(telnet_t*, telnet_event_t* event, void* self) {
    static_cast<TelnetChannel*>(self)->on_event(*event);
}

void TelnetChannel::on_event(const telnet_event_t& e) {
    switch (e.type) {
    case TELNET_EV_DATA:
        listener_.caller_sent({e.data.buffer, e.data.size});
        break;
    case TELNET_EV_SEND:
        listener_.to_socket({e.data.buffer, e.data.size});
        break;
    case TELNET_EV_SUBNEGOTIATION:
        if (e.sub.telopt == TELNET_TELOPT_NAWS && e.sub.size == 4) {
            auto byte = [&e](size_t i) { return static_cast<unsigned char>(e.sub.buffer[i]); };
            listener_.window_size(byte(0) << 8 | byte(1), byte(2) << 8 | byte(3));
        }
        break;
    case TELNET_EV_WILL:
        if (e.neg.telopt == TELNET_TELOPT_TTYPE) {
            telnet_ttype_send(telnet_);
        }
        break;
    case TELNET_EV_TTYPE:
        if (e.ttype.cmd == TELNET_TTYPE_IS && e.ttype.name != nullptr) {
            listener_.terminal_type(e.ttype.name);
        }
        break;
    case TELNET_EV_ERROR:
        broken_ = true;
        break;
    case TELNET_EV_WARNING:
        // A subnegotiation longer than libtelnet keeps is no terminal's, and
        // libtelnet would read the rest of it as typed. Its warnings carry
        // no error code (libtelnet leaves it unset), only their words.
        broken_ = broken_ || std::string_view(e.error.msg).starts_with(overlong_subnegotiation);
        break;
    default:
        break;
    }
}

} // namespace board
