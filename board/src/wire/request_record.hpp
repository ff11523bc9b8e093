#pragma once
// The 178-byte record: requests that the plug-in files with the board, and
// the commands that the board hands to the plug-in.

#include <array>
#include <cstdint>
#include <keyword/keyword.h>
#include <string>
#include <string_view>

namespace board {

class RequestRecord {
  public:
    RequestRecord() = default;

    // A copy of a request the plug-in filed: at most the record's 178 bytes
    // of the `length` it gave, the rest zero.
    static RequestRecord copy_of(const void* block, size_t length);

    static RequestRecord command(uint8_t code);

    const uint8_t* bytes() const { return bytes_.data(); }

    uint8_t code() const { return bytes_[KW_REQ_CODE]; }
    int16_t value() const;
    uint8_t flag() const { return bytes_[KW_REQ_FLAG]; }
    uint8_t reserved() const { return bytes_[KW_REQ_RESERVED]; }
    int32_t id() const;
    std::string text1() const;
    std::string text2() const;
    int32_t number() const;
    std::string file_name() const;
    std::string text() const;
    int32_t price() const;
    uint8_t free() const { return bytes_[KW_REQ_FREE]; }
    int32_t extra() const;

    RequestRecord& set_value(int16_t value);
    RequestRecord& set_flag(uint8_t flag);
    RequestRecord& set_id(int32_t id);
    RequestRecord& set_number(int32_t number);
    RequestRecord& set_text(std::string_view text);
    RequestRecord& set_price(int32_t price);
    RequestRecord& set_extra(int32_t extra);

  private:
    std::array<uint8_t, KW_REQ_SIZE> bytes_{};
};

} // namespace board
