#pragma once
// Where a ZMODEM sender's stream says that the file's data is over: the
// ZEOF header, which sz sends after the last data subpacket. The board
// watches what its sz sends to a caller so that a download is charged once
// all of the file's data went out, however the caller's side answers after
// it (the leech rule). Headers are told from data by the protocol's framing,
// escapes decoded, so that no data byte, whatever escapes the caller's side
// asked for, passes for a header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace board {

class ZmodemSendWatch {
  public:
    // Looks at the sender's next bytes: where in them the ZEOF header
    // begins (0 when it began in bytes looked at before), once one is read.
    std::optional<size_t> end_of_data(std::string_view bytes);

  private:
    enum class State { text, pad, pad_escape, header, hex_header, data, data_escape, check };

    void header_read(uint8_t type);
    // The frame's end, or the next subpacket, after a subpacket's check.
    void subpacket_ended(uint8_t end);

    State state_ = State::text;
    bool escaped_ = false;       // in a header or a check: the next byte is escaped
    size_t left_ = 0;            // bytes of the header or the check still to come
    size_t check_size_ = 2;      // the frame's CRC: 2 bytes, or 4 after a ZBIN32 header
    bool frame_goes_on_ = false; // the subpacket being checked is not the frame's last
    bool type_read_ = false;
    uint8_t type_ = 0;
    uint8_t hex_digit_ = 0;
    std::optional<size_t> header_at_; // where the header being read began
    bool eof_seen_ = false;
};

} // namespace board
