#pragma once
// The 178-byte record in which the plug-in files requests with the host and
// receives the host's commands.

#include <array>
#include <cstdint>
#include <keyword/keyword.h>
#include <string>
#include <string_view>

namespace keyword {

class THostRequest {
  public:
    // A record of zeros: the start of every entry-point call's requests.
    THostRequest() = default;

    // A copy of a command record that the host passed in.
    static THostRequest FromBlock(const void* block);

    const uint8_t* Bytes() const { return bytes_.data(); }

    uint8_t Code() const { return bytes_[KW_REQ_CODE]; }
    int16_t Value() const;
    uint8_t Flag() const { return bytes_[KW_REQ_FLAG]; }
    int32_t Id() const;
    int32_t Number() const;
    int32_t Price() const;
    int32_t Extra() const;
    std::string Text() const;

    void SetCode(uint8_t code) { bytes_[KW_REQ_CODE] = code; }
    void SetValue(int16_t value);
    void SetId(int32_t id);
    void SetText1(std::string_view text);
    void SetText2(std::string_view text);
    void SetNumber(int32_t number);
    void SetFileName(std::string_view name);
    void SetText(std::string_view text);
    void SetPrice(int32_t price);
    void SetFree(uint8_t free) { bytes_[KW_REQ_FREE] = free; }
    void SetExtra(int32_t extra);

  private:
    std::array<uint8_t, KW_REQ_SIZE> bytes_{};
};

} // namespace keyword
