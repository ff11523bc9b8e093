/*
 * Follows a ZMODEM stream byte by byte, in chunks of whatever size, with the state kept between
 * calls. ZmodemHeaderReader picks out headers. ZmodemSendWatch feeds it only outside data
 * subpackets, counts the file bytes within them and reports the ZEOF that ends a fully sent file.
 * ZmodemAskWatch runs the same reader over the receiver's bytes to catch a ZRPOS past the end.
 */
#include "line/zmodem_watch.hpp"

#include <algorithm>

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
constexpr uint8_t zrpos = 9;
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

bool ZmodemHeaderReader::take(uint8_t c) {
    switch (state_) {
    case State::text:
        state_ = c == zpad ? State::pad : State::text;
        return false;
    case State::pad:
        // A repeated pad stays in this state, since a hex header starts with two of them before
        // the ZDLE.
        state_ = c == zpad ? State::pad : c == zdle ? State::pad_escape : State::text;
        return false;
    case State::pad_escape:
        read_ = 0;
        escaped_ = false;
        // A ZBIN32 header leaves 5 + 4 = 9 bytes to read and a ZBIN one 5 + 2 = 7; a hex header
        // has 14 digits for its 7 bytes.
        check_size_ = c == zbin32 ? 4 : 2;
        if (c == zbin || c == zbin32) {
            state_ = State::binary;
            left_ = header_bytes + check_size_;
        } else if (c == zhex) {
            state_ = State::hex;
            left_ = 2 * (header_bytes + check_size_);
        } else {
            state_ = State::text;
        }
        return false;
    case State::binary:
        if (!escaped_ && c == zdle) {
            escaped_ = true;
            return false;
        }
        // An escaped byte travels with bit 0x40 flipped: a ZDLE in the header comes as 0x18 0x58,
        // and 0x58 ^ 0x40 gives 0x18 back. The pair lowers left_ once.
        header_byte(static_cast<uint8_t>(escaped_ ? c ^ 0x40 : c));
        escaped_ = false;
        break;
    case State::hex: {
        int value = hex_value(c);
        if (value < 0) {
            state_ = State::text;
            return false;
        }
        // left_ starts even, at 14, so an even count means a byte's first digit and an odd one its
        // second: "09" gives 0 * 16 + 9 = 9, a ZRPOS.
        if (left_ % 2 == 0) {
            hex_digit_ = static_cast<uint8_t>(value);
        } else {
            header_byte(static_cast<uint8_t>(hex_digit_ * 16 + value));
        }
        break;
    }
    }
    if (--left_ > 0) {
        return false;
    }
    state_ = State::text;
    return true;
}

void ZmodemHeaderReader::header_byte(uint8_t b) {
    if (read_ == 0) {
        type_ = b;
        position_ = 0;
    } else if (read_ < header_bytes) {
        // The first position byte is the lowest: 00 04 00 00 gives 4 << 8 = 1024. Check bytes come
        // later and change neither type nor position.
        position_ |= static_cast<uint32_t>(b) << (8 * (read_ - 1));
    }
    ++read_;
}

void ZmodemSendWatch::header_read() {
    const uint8_t type = headers_.type();
    const uint32_t position = headers_.position();
    // For a file of 3000 bytes sent from 0, whole_to_ reaches 3000 and a ZEOF at 3000 counts. If
    // the first ZDATA starts at 3000, whole_to_ is 3000 at once, and only data_sent_ keeps that
    // ZEOF from counting.
    if (type == zeof && position == file_size_ && whole_to_ >= file_size_ &&
        (data_sent_ || file_size_ == 0)) {
        eof_seen_ = true;
    }
    in_file_data_ = type == zdata;
    data_at_ = position;
    // A receiver holding the file's first part from a broken-off call asks for
    // the rest: the data is whole from where this call's first began.
    if (in_file_data_ && !data_begun_) {
        data_begun_ = true;
        whole_to_ = position;
    }
    bool data_follows = type == zsinit || type == zfile || type == zdata || type == zcommand;
    state_ = data_follows ? State::data : State::headers;
}

void ZmodemSendWatch::data_byte() {
    if (in_file_data_) {
        data_sent_ = true;
        // Bytes beyond a gap do not extend whole_to_: with 0 to 1000 sent, data at 2000 leaves it
        // at 1000. Data sent again from 500 does not lower it, and moves it on once past 1000.
        if (data_at_ <= whole_to_) {
            whole_to_ = std::max(whole_to_, data_at_ + 1);
        }
        ++data_at_;
    }
}

void ZmodemSendWatch::subpacket_ended(uint8_t end) {
    frame_goes_on_ = end == zcrcg || end == zcrcq;
    state_ = State::check;
    // The reader is not fed during data, so it still holds the check size of this frame's own
    // header.
    left_ = headers_.check_size();
    escaped_ = false;
}

std::optional<size_t> ZmodemSendWatch::end_of_data(std::string_view bytes) {
    std::optional<size_t> found;
    // The old index belonged to the previous chunk and means nothing in this one.
    if (header_at_) {
        header_at_ = 0;
    }
    for (size_t i = 0; i < bytes.size() && !found; ++i) {
        const auto c = static_cast<uint8_t>(bytes[i]);
        switch (state_) {
        case State::headers:
            if (headers_.take(c)) {
                header_read();
            } else if (headers_.reading() && !header_at_) {
                header_at_ = i;
            }
            break;
        case State::data:
            if (c == zdle) {
                state_ = State::data_escape;
            } else {
                data_byte();
            }
            break;
        case State::data_escape:
            if (c == zcrce || c == zcrcg || c == zcrcq || c == zcrcw) {
                subpacket_ended(c);
            } else {
                // An escaped data byte; a run of CANs is the sender's cancel.
                state_ = c == zdle ? State::headers : State::data;
                // The ZDLE and the byte after it stand for one byte of the file, so the place
                // moves on once for the pair.
                if (c != zdle) {
                    data_byte();
                }
            }
            break;
        case State::check:
            if (!escaped_ && c == zdle) {
                escaped_ = true;
                break;
            }
            escaped_ = false;
            if (--left_ == 0) {
                state_ = frame_goes_on_ ? State::data : State::headers;
            }
            break;
        }
        if (eof_seen_) {
            found = header_at_.value_or(0);
        }
        // Forgets the start of a header that failed or ended. One that led into data keeps its
        // start until the frame's last check brings the state back to headers, before the next pad
        // is read.
        if (state_ == State::headers && !headers_.reading()) {
            header_at_.reset();
        }
    }
    if (found) {
        // Left set, this would report the same ZEOF again at the next call's first byte.
        eof_seen_ = false;
        state_ = State::headers;
        header_at_.reset();
    }
    return found;
}

bool ZmodemAskWatch::asks_past_end(std::string_view bytes) {
    for (char byte : bytes) {
        // The header may be spread over several calls, as headers_ keeps its place. For a file of
        // 3000 bytes a ZRPOS at 3000 passes and one at 3001 does not.
        if (headers_.take(static_cast<uint8_t>(byte)) && headers_.type() == zrpos &&
            headers_.position() > file_size_) {
            return true;
        }
    }
    return false;
}

} // namespace board
