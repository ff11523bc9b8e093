#include "line/zmodem_watch.hpp"

namespace board {
namespace {

constexpr uint8_t zpad = '*';
constexpr uint8_t zdle = 0x18;
constexpr uint8_t zbin = 'A';
constexpr uint8_t zhex = 'B';
constexpr uint8_t zbin32 = 'C';
// Frame types a sender sends with data subpackets behind them.
constexpr uint8_t zsinit = 2, zfile = 4, zdata = 10, zcommand = 18;
constexpr uint8_t zeof = 11;
// A subpacket's ends: the frame ends (ZCRCE, ZCRCW) or goes on (ZCRCG, ZCRCQ).
constexpr uint8_t zcrce = 'h', zcrcg = 'i', zcrcq = 'j', zcrcw = 'k';
// A header's type, its four flag or position bytes, before its check.
constexpr size_t header_bytes = 5;

int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

void ZmodemSendWatch::header_read(uint8_t type) {
    if (type == zeof) {
        eof_seen_ = true;
    }
    bool data_follows = type == zsinit || type == zfile || type == zdata || type == zcommand;
    state_ = data_follows ? State::data : State::text;
}

void ZmodemSendWatch::subpacket_ended(uint8_t end) {
    frame_goes_on_ = end == zcrcg || end == zcrcq;
    state_ = State::check;
    left_ = check_size_;
    escaped_ = false;
}

std::optional<size_t> ZmodemSendWatch::end_of_data(std::string_view bytes) {
    std::optional<size_t> found;
    if (header_at_) {
        header_at_ = 0;
    }
    for (size_t i = 0; i < bytes.size() && !found; ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        switch (state_) {
        case State::text:
            if (c == zpad) {
                state_ = State::pad;
                header_at_ = i;
            }
            break;
        case State::pad:
            state_ = c == zpad ? State::pad : c == zdle ? State::pad_escape : State::text;
            break;
        case State::pad_escape:
            if (c == zbin || c == zbin32) {
                state_ = State::header;
                check_size_ = c == zbin32 ? 4 : 2;
                left_ = header_bytes + check_size_;
                type_read_ = false;
                escaped_ = false;
            } else if (c == zhex) {
                state_ = State::hex_header;
                check_size_ = 2;
                left_ = 2 * (header_bytes + 2);
                type_read_ = false;
            } else {
                state_ = State::text;
            }
            break;
        case State::header:
            if (!escaped_ && c == zdle) {
                escaped_ = true;
                break;
            }
            if (!type_read_) {
                type_ = escaped_ ? c ^ 0x40 : c;
                type_read_ = true;
            }
            escaped_ = false;
            if (--left_ == 0) {
                header_read(type_);
            }
            break;
        case State::hex_header: {
            int value = hex_value(c);
            if (value < 0) {
                state_ = State::text;
                break;
            }
            --left_;
            if (left_ == 2 * (header_bytes + 2) - 1) {
                hex_digit_ = static_cast<uint8_t>(value);
            } else if (left_ == 2 * (header_bytes + 2) - 2) {
                type_ = static_cast<uint8_t>(hex_digit_ * 16 + value);
            }
            if (left_ == 0) {
                header_read(type_);
            }
            break;
        }
        case State::data:
            if (c == zdle) {
                state_ = State::data_escape;
            }
            break;
        case State::data_escape:
            if (c == zcrce || c == zcrcg || c == zcrcq || c == zcrcw) {
                subpacket_ended(c);
            } else {
                // An escaped data byte; a run of CANs is the sender's cancel.
                state_ = c == zdle ? State::text : State::data;
            }
            break;
        case State::check:
            if (!escaped_ && c == zdle) {
                escaped_ = true;
                break;
            }
            escaped_ = false;
            if (--left_ == 0) {
                state_ = frame_goes_on_ ? State::data : State::text;
            }
            break;
        }
        if (eof_seen_) {
            found = header_at_.value_or(0);
        }
        if (state_ == State::text) {
            header_at_.reset();
        }
    }
    if (found) {
        eof_seen_ = false;
        state_ = State::text;
        header_at_.reset();
    }
    return found;
}

} // namespace board
