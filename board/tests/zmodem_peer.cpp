/*
 * Speaks the ZMODEM protocol over one caller's line, building frames to send and picking the
 * board's frames out of the bytes that arrive. Received bytes collect in buffer_, and at_ marks
 * how far parse() has consumed them. next() alternates parse() with reads from the line, and
 * until() and send_file() are built on next(). A header decides how the bytes after it are read:
 * in_data_ switches parse() to subpackets until one ends the frame. Sending keeps no state and
 * goes through raw().
 */
#include "zmodem_peer.hpp"

namespace board {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char zpad = '*';
constexpr char zdle = '\x18';

// Bitwise CRC, high bit first, polynomial 0x1021, starting from 0 with no final inversion;
// "123456789" gives 0x31c3.
uint16_t crc16(std::string_view bytes) {
    uint16_t crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(c) << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

// Seven bytes: type, value with its low byte first, then the CRC of those five with its high byte
// first. A value of 1024 becomes 00 04 00 00.
std::string header_bytes(uint8_t type, uint32_t value) {
    std::string h(1, static_cast<char>(type));
    for (int i = 0; i < 4; ++i) {
        h += static_cast<char>((value >> (8 * i)) & 0xff);
    }
    uint16_t crc = crc16(h);
    h += static_cast<char>(crc >> 8);
    h += static_cast<char>(crc & 0xff);
    return h;
}

// Flipping bit 0x40 turns each of these control bytes into one the line will not act on: 0x11 goes
// out as 0x18 0x51. The cast in the switch matters because char may be signed, and 0x90 would then
// not match.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        switch (static_cast<uint8_t>(c)) {
        case 0x18:
        case 0x10:
        case 0x90:
        case 0x11:
        case 0x91:
        case 0x13:
        case 0x93:
            out += zdle;
            out += static_cast<char>(c ^ 0x40);
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Lower-case digits only; anything else gives -1.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool is_end(char c) {
    return c == zm::crce || c == zm::crcg || c == zm::crcq || c == zm::crcw;
}

// The escaped bytes from `at`, `count` of them once decoded; the place after
// them, or nothing when they have not all come.
std::optional<size_t> decode(const std::string& in, size_t at, size_t count, std::string& out) {
    while (count > 0) {
        if (at >= in.size()) {
            return std::nullopt;
        }
        if (in[at] == zdle) {
            if (at + 1 >= in.size()) {
                return std::nullopt;
            }
            char c = in[at + 1];
            // 'l' and 'm' stand for 0x7f and 0xff, which the 0x40 flip would not give; 'X' (0x58)
            // flips back to 0x18.
            out += c == 'l' ? '\x7f' : c == 'm' ? '\xff' : static_cast<char>(c ^ 0x40);
            at += 2;
        } else {
            out += in[at++];
        }
        --count;
    }
    return at;
}

ZmodemPeer::Frame cancelled() {
    ZmodemPeer::Frame f;
    f.kind = ZmodemPeer::Frame::Kind::cancel;
    return f;
}

} // namespace

// Returns nothing while a frame is incomplete and then leaves at_ at or before its start, so the
// next call scans it again from the beginning with more bytes.
std::optional<ZmodemPeer::Frame> ZmodemPeer::parse() {
    if (in_data_) {
        Frame f;
        f.kind = Frame::Kind::subpacket;
        for (size_t i = at_; i < buffer_.size(); ++i) {
            if (buffer_[i] != zdle) {
                f.data += buffer_[i];
                continue;
            }
            if (i + 1 >= buffer_.size()) {
                return std::nullopt;
            }
            char c = buffer_[++i];
            // A 0x18 within data travels as 0x18 'X', so two in a row cannot be data and mean a
            // cancel.
            if (c == zdle) {
                at_ = i + 1;
                in_data_ = false;
                // next() counts whole subpackets only, so the data cut short by the cancel is
                // counted here.
                data_seen_ += file_data_ ? f.data.size() : 0;
                return cancelled();
            }
            if (!is_end(c)) {
                f.data += c == 'l' ? '\x7f' : c == 'm' ? '\xff' : static_cast<char>(c ^ 0x40);
                continue;
            }
            std::string check;
            // Decoding finds where the CRC ends, since an escaped CRC byte takes two places in the
            // buffer.
            std::optional<size_t> after = decode(buffer_, i + 1, 2, check);
            if (!after) {
                return std::nullopt;
            }
            f.end = static_cast<uint8_t>(c);
            at_ = *after;
            in_data_ = !(c == zm::crce || c == zm::crcw);
            return f;
        }
        return std::nullopt;
    }
    size_t cans = 0;
    for (size_t i = at_; i < buffer_.size(); ++i) {
        cans = buffer_[i] == zdle ? cans + 1 : 0;
        if (cans >= 5) {
            at_ = i + 1;
            return cancelled();
        }
        if (buffer_[i] != zpad) {
            continue;
        }
        size_t j = i;
        while (j < buffer_.size() && buffer_[j] == zpad) {
            ++j;
        }
        // The byte after the pads and the format letter must both be there before the header can
        // be judged.
        if (j + 1 >= buffer_.size()) {
            return std::nullopt;
        }
        if (buffer_[j] != zdle) {
            continue;
        }
        char kind = buffer_[j + 1];
        Frame f;
        std::string bytes;
        if (kind == 'B') {
            // Fourteen hex digits carry the seven header bytes.
            if (j + 2 + 14 > buffer_.size()) {
                return std::nullopt;
            }
            for (size_t k = 0; k < 7; ++k) {
                int hi = hex_value(buffer_[j + 2 + 2 * k]);
                int lo = hex_value(buffer_[j + 3 + 2 * k]);
                bytes += static_cast<char>((hi < 0 || lo < 0) ? 0 : hi * 16 + lo);
            }
            at_ = j + 2 + 14;
        } else if (kind == 'A' || kind == 'C') {
            // Type and value take five bytes; 'A' adds a two-byte CRC and 'C' a four-byte one.
            std::optional<size_t> after = decode(buffer_, j + 2, kind == 'A' ? 7 : 9, bytes);
            if (!after) {
                return std::nullopt;
            }
            at_ = *after;
        } else {
            continue;
        }
        f.type = static_cast<uint8_t>(bytes[0]);
        for (int k = 0; k < 4; ++k) {
            f.value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[1 + k])) << (8 * k);
        }
        in_data_ = f.type == zm::file || f.type == zm::data || f.type == 2 || f.type == 18;
        file_data_ = f.type == zm::data;
        if (file_data_) {
            data_from_ = f.value;
        }
        return f;
    }
    // Drops the scanned text but keeps a trailing run of 0x18, so a cancel split between reads
    // still adds up: three now and two later make five.
    at_ = buffer_.size() - std::min<size_t>(cans, buffer_.size());
    return std::nullopt;
}

std::optional<ZmodemPeer::Frame> ZmodemPeer::next(std::chrono::milliseconds limit) {
    auto until = Clock::now() + limit;
    while (true) {
        if (std::optional<Frame> f = parse()) {
            // file_data_ holds until the next header, so the frame's last subpacket counts
            // although in_data_ is already false.
            if (f->kind == Frame::Kind::subpacket && file_data_) {
                data_seen_ += f->data.size();
            }
            return f;
        }
        // Consumed bytes are erased in large steps, not after every frame.
        if (at_ > 65536) {
            buffer_.erase(0, at_);
            at_ = 0;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        buffer_ += line_.take_arrived(std::chrono::milliseconds(50));
    }
}

// One deadline covers all the frames passed over. A cancel and a timeout both give nothing.
std::optional<ZmodemPeer::Frame> ZmodemPeer::until(uint8_t type, std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        auto f = next(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()));
        if (!f || f->kind == Frame::Kind::cancel) {
            return std::nullopt;
        }
        if (f->kind == Frame::Kind::header && f->type == type) {
            return f;
        }
    }
    return std::nullopt;
}

void ZmodemPeer::hex_header(uint8_t type, uint32_t value) {
    static const char digits[] = "0123456789abcdef";
    // The literal is split because B is a hex digit and would otherwise join the \x18 escape.
    std::string out = "**\x18"
                      "B";
    for (char c : header_bytes(type, value)) {
        out += digits[static_cast<uint8_t>(c) >> 4];
        out += digits[static_cast<uint8_t>(c) & 15];
    }
    out += "\r\x8a";
    if (type != zm::fin && type != zm::ack) {
        out += '\x11';
    }
    raw(out);
}

void ZmodemPeer::binary_header(uint8_t type, uint32_t value) {
    raw(std::string("*\x18"
                    "A") +
        escaped(header_bytes(type, value)));
}

// The CRC covers the unescaped data and the end byte, but not the 0x18 between them. The end byte
// itself goes out unescaped, as that pair marks the end.
void ZmodemPeer::subpacket(std::string_view data, uint8_t end) {
    std::string checked(data);
    checked += static_cast<char>(end);
    uint16_t crc = crc16(checked);
    std::string out = escaped(data);
    out += zdle;
    out += static_cast<char>(end);
    out += escaped(std::string{static_cast<char>(crc >> 8), static_cast<char>(crc & 0xff)});
    raw(out);
}

bool ZmodemPeer::send_file(const std::string& name, std::string_view bytes,
                           std::optional<uint64_t> declared) {
    binary_header(zm::file, 0);
    std::string info = name + '\0' + std::to_string(declared.value_or(bytes.size())) + '\0';
    subpacket(info, zm::crcw);
    std::optional<Frame> answer;
    // Passes over any ZRINIT still queued from before the ZFILE was read.
    while ((answer = next()) && answer->kind == Frame::Kind::header && answer->type == zm::rinit) {
    }
    if (!answer || answer->kind != Frame::Kind::header || answer->type != zm::rpos) {
        return false;
    }
    // Clamped so that a position beyond the file cannot make the subtraction below wrap.
    size_t from = std::min<size_t>(answer->value, bytes.size());
    binary_header(zm::data, static_cast<uint32_t>(from));
    constexpr size_t block = 1024;
    // Runs at least once, so an empty file still sends an empty subpacket that closes the frame.
    // From 0, 2500 bytes go as 1024 and 1024 with crcg, then 452 with crce.
    do {
        size_t n = std::min(block, bytes.size() - from);
        subpacket(bytes.substr(from, n), from + n == bytes.size() ? zm::crce : zm::crcg);
        from += n;
    } while (from < bytes.size());
    // Gives the length of the bytes held, even when another size was declared.
    binary_header(zm::eof, static_cast<uint32_t>(bytes.size()));
    return until(zm::rinit).has_value();
}

bool ZmodemPeer::end_batch() {
    hex_header(zm::fin, 0);
    if (!until(zm::fin)) {
        return false;
    }
    raw("OO");
    return true;
}

} // namespace board
