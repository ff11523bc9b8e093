#pragma once

#include <cstdint>
#include <keyword/keyword.h>

namespace keyword::rules {

// Marker of a ratio that is not in force.
inline constexpr uint16_t kNoRatio = KW_NO_RATIO;
// Marker of a byte allowance or credit without limit.
inline constexpr int32_t kNoLimit = KW_NO_LIMIT;

// The caller's account values, read lazily: each at most once and only when a rule needs it.
// One implementation asks the host, another reads the running totals of a tagged-download run.
class AccountValues {
  public:
    virtual ~AccountValues() = default;
    virtual uint16_t FilesRatio() = 0;
    virtual uint16_t BytesRatio() = 0;
    virtual uint16_t FilesUploaded() = 0;
    virtual uint32_t FilesDownloaded() = 0;
    virtual int32_t BytesUploaded() = 0;
    virtual int32_t BytesDownloaded() = 0;
    virtual int32_t ByteAllowance() = 0;
    virtual int32_t Credit() = 0;
};

enum : int16_t { kDownloadOk = 1 };

// Whether the caller may download a file: kDownloadOk, or the request code of the first rule
// that refuses it (files ratio, bytes ratio, bytes left, credit, in this order).
int16_t CheckDownload(AccountValues& account, int32_t size, int32_t price, uint8_t free);

} // namespace keyword::rules
