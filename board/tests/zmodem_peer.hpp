#pragma once
// A caller's ZMODEM side of the test's own, on a LineCaller's connection,
// that answers the board's sz and rz as the test says, truthfully or not:
// headers hex or binary with CRC-16, data subpackets escaped, the board's
// frames read back as headers and subpackets.

#include "line_caller.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

namespace zm {
constexpr uint8_t rqinit = 0, rinit = 1, ack = 3, file = 4, skip = 5, abort = 7, fin = 8, rpos = 9,
                  data = 10, eof = 11, ferr = 12;
// Ends of a data subpacket: the frame ends (e, w) or goes on (g, q).
constexpr uint8_t crce = 'h', crcg = 'i', crcq = 'j', crcw = 'k';
} // namespace zm

class ZmodemPeer {
  public:
    explicit ZmodemPeer(LineCaller& line) : line_(line) {}

    struct Frame {
        enum class Kind { header, subpacket, cancel } kind = Kind::header;
        uint8_t type = 0;   // a header's
        uint32_t value = 0; // a header's position or flags, ZP0 first
        std::string data;   // a subpacket's, its escapes undone
        uint8_t end = 0;    // a subpacket's end
    };
    // The board's next frame within `limit`; text between frames is passed.
    std::optional<Frame> next(std::chrono::milliseconds limit = std::chrono::seconds(15));
    // Frames up to the next header of `type`, which it gives. The file's
    // data in the ZDATA subpackets read is counted in data_seen().
    std::optional<Frame> until(uint8_t type,
                               std::chrono::milliseconds limit = std::chrono::seconds(15));
    uint64_t data_seen() const { return data_seen_; }
    // Where the latest ZDATA header said its data begins in the file.
    std::optional<uint32_t> data_from() const { return data_from_; }

    void hex_header(uint8_t type, uint32_t value);
    void binary_header(uint8_t type, uint32_t value);
    void subpacket(std::string_view data, uint8_t end);
    void raw(std::string_view bytes) { line_.send_as_is(bytes); }
    // ZMODEM's cancel.
    void cancel() { raw(std::string(8, '\x18') + std::string(8, '\b')); }

    // Sends one file to the board's rz as sz does once rz is ready: its
    // ZFILE with the name and the size it declares, the data from where rz
    // asks and its ZEOF. False when rz did not ask for it or take it.
    bool send_file(const std::string& name, std::string_view bytes,
                   std::optional<uint64_t> declared = std::nullopt);
    // The batch's end: ZFIN, and "over and out" once rz has answered it.
    bool end_batch();
    // What the board showed after its protocol ended.
    std::string rest() const { return buffer_.substr(at_); }

  private:
    std::optional<Frame> parse();

    LineCaller& line_;
    std::string buffer_;
    size_t at_ = 0;
    bool in_data_ = false;
    bool file_data_ = false; // the subpackets are a ZDATA frame's
    uint64_t data_seen_ = 0;
    std::optional<uint32_t> data_from_;
};

} // namespace board
