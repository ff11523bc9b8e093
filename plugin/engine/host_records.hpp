#pragma once
// The board's table records as the host delivers them, kept byte for byte and
// read at their offsets.

#include <array>
#include <cstdint>
#include <cstring>
#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>
#include <string>
#include <string_view>

namespace keyword {

template <size_t Size> class TRecordBytes {
  public:
    // Copies the fixed part of a delivered block.
    void CopyFrom(const void* block) { std::memcpy(bytes_.data(), block, Size); }

  protected:
    int32_t Int32At(size_t offset) const { return read_int32(bytes_, offset); }
    int16_t Int16At(size_t offset) const { return read_int16(bytes_, offset); }
    // A view of a text field, valid while the record holds it.
    std::string_view TextAt(size_t offset, size_t width) const {
        return text_view(bytes_, offset, width);
    }
    std::array<uint8_t, Size> bytes_{};
};

class TConfRecord : public TRecordBytes<KW_CONF_SIZE> {
  public:
    int32_t ID() const { return Int32At(KW_CONF_ID); }
    std::string_view Name() const { return TextAt(KW_CONF_NAME, KW_CONF_NAME_LEN); }
    std::string_view AccessFlag() const {
        return TextAt(KW_CONF_ACCESS_FLAG, KW_CONF_ACCESS_FLAG_LEN);
    }
};

class TLibRecord : public TRecordBytes<KW_LIB_SIZE> {
  public:
    int32_t ID() const { return Int32At(KW_LIB_ID); }
    int32_t ConfID() const { return Int32At(KW_LIB_CONF_ID); }
    std::string_view Description() const {
        return TextAt(KW_LIB_DESCRIPTION, KW_LIB_DESCRIPTION_LEN);
    }
    std::string_view Path() const { return TextAt(KW_LIB_PATH, KW_LIB_PATH_LEN); }
    std::string_view DLFlag() const { return TextAt(KW_LIB_DL_FLAG, KW_LIB_DL_FLAG_LEN); }
};

class TFileRecord : public TRecordBytes<KW_FILE_SIZE> {
  public:
    int32_t ID() const { return Int32At(KW_FILE_ID); }
    // A tagged file the board does not have is marked with the ID -1.
    void SetID(int32_t id) { write_int32(bytes_, KW_FILE_ID, id); }
    int32_t LibID() const { return Int32At(KW_FILE_LIB_ID); }
    int16_t DLCount() const { return Int16At(KW_FILE_DL_COUNT); }
    int32_t FileDate() const { return Int32At(KW_FILE_FILE_DATE); }
    int32_t ULDate() const { return Int32At(KW_FILE_UL_DATE); }
    int32_t Size() const { return Int32At(KW_FILE_BYTES); }
    uint8_t Free() const { return bytes_[KW_FILE_FREE]; }
    int32_t Price() const { return Int32At(KW_FILE_PRICE); }
    std::string_view Name() const { return TextAt(KW_FILE_NAME, KW_FILE_NAME_LEN); }
    std::string_view Title() const { return TextAt(KW_FILE_TITLE, KW_FILE_TITLE_LEN); }
};

// The description that follows a file record in a delivered block.
inline std::string_view DeliveredDescription(const void* block) {
    return std::string_view(static_cast<const char*>(block) + KW_FILE_DESCRIPTION);
}

} // namespace keyword
