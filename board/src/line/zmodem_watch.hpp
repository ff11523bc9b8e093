#pragma once
// Where a ZMODEM sender's stream says that the file's data is over: the
// ZEOF header, which sz sends after the last data subpacket. The board
// watches what its sz sends to a caller so that a download is charged once
// all of the file's data went out, however the caller's side answers after
// it (the leech rule). Headers are told from data by the protocol's framing,
// escapes decoded, so that no data byte, whatever escapes the caller's side
// asked for, passes for a header. The caller's side chooses where sz sends
// from (ZRPOS), past the file's end too, or skips the file: only a ZEOF at the
// file's end after data subpackets that held every byte of it from where the
// call's data began (the whole file, or the rest that a receiver holding the
// first part from a broken-off call asked for), a byte at least, is the end of
// its data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace board {

// The headers of a ZMODEM stream, read a byte at a time: ZPAD, ZDLE, then a
// binary header (ZBIN or ZBIN32, its bytes escaped) or a hex one (ZHEX): its
// type, its four position bytes, lowest first, and its check, not kept.
class ZmodemHeaderReader {
  public:
    // Takes the stream's next byte; true once it ended a header.
    bool take(uint8_t c);
    // Whether the bytes taken since the last header are the start of one.
    bool reading() const { return state_ != State::text; }
    uint8_t type() const { return type_; }
    uint32_t position() const { return position_; }
    // The check of the frame's subpackets: 4 bytes after a ZBIN32 header, else 2.
    size_t check_size() const { return check_size_; }

  private:
    enum class State { text, pad, pad_escape, binary, hex };

    void header_byte(uint8_t b);

    State state_ = State::text;
    bool escaped_ = false;  // in a binary header: the next byte is escaped
    size_t left_ = 0;       // bytes (hex: digits) of the header and its check still to come
    size_t read_ = 0;       // of the header's type and position bytes
    uint8_t hex_digit_ = 0; // the first digit of a hex byte
    size_t check_size_ = 2;
    uint8_t type_ = 0;
    uint32_t position_ = 0;
};

class ZmodemSendWatch {
  public:
    explicit ZmodemSendWatch(uint64_t file_size) : file_size_(file_size) {}

    // Looks at the sender's next bytes: where in them the ZEOF header
    // begins (0 when it began in bytes looked at before), once one is read.
    std::optional<size_t> end_of_data(std::string_view bytes);

  private:
    enum class State { headers, data, data_escape, check };

    void header_read();
    void data_byte();
    // The frame's end, or the next subpacket, after a subpacket's check.
    void subpacket_ended(uint8_t end);

    State state_ = State::headers;
    ZmodemHeaderReader headers_;
    bool escaped_ = false;       // in a subpacket's check: the next byte is escaped
    size_t left_ = 0;            // bytes of the check still to come
    bool frame_goes_on_ = false; // the subpacket being checked is not the frame's last
    uint64_t file_size_;
    bool in_file_data_ = false;       // the subpackets are a ZDATA frame's
    uint64_t data_at_ = 0;            // the place in the file of the next data byte
    bool data_begun_ = false;         // a ZDATA frame came
    bool data_sent_ = false;          // and a byte of the file in it
    uint64_t whole_to_ = 0;           // every byte from the first ZDATA's place to this went out
    std::optional<size_t> header_at_; // where the header being read began
    bool eof_seen_ = false;
};

// What a caller's ZMODEM receiver asks of the board's sz: a ZRPOS past the
// file's end, which sz would answer with what lies beyond it in its memory,
// is never passed on.
class ZmodemAskWatch {
  public:
    explicit ZmodemAskWatch(uint64_t file_size) : file_size_(file_size) {}

    // True once the receiver's bytes so far hold a ZRPOS past the file's end.
    bool asks_past_end(std::string_view bytes);

  private:
    ZmodemHeaderReader headers_;
    uint64_t file_size_;
};

} // namespace board
