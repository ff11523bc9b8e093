#pragma once
// Builds the 178-byte command records a host passes to PLUGCOMMAND, and reads
// the fields of the requests the plug-in filed. It deliberately does not use
// keyword/record_codec.hpp: the test host stays an independent reading of the
// layout, so that a fault in the shared codec cannot hide in both sides.

#include "test_host.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace testhost {

class Command {
  public:
    explicit Command(uint8_t code) { bytes_[KW_REQ_CODE] = code; }
    Command& Value(int16_t v);
    Command& Flag(uint8_t v);
    Command& Id(int32_t v);
    Command& Number(int32_t v);
    Command& Text(std::string_view v);
    Command& Price(int32_t v);
    Command& Extra(int32_t v);
    const uint8_t* Bytes() const { return bytes_.data(); }

  private:
    RequestBytes bytes_{};
};

int32_t Int32At(const RequestBytes& r, size_t offset);
int16_t Int16At(const RequestBytes& r, size_t offset);
std::string TextAt(const RequestBytes& r, size_t offset, size_t width);

} // namespace testhost
