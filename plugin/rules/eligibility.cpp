/*
 * Holds a download against the caller's ratios, remaining bytes and credit, and returns the code
 * of the first rule that refuses it. A files ratio in force decides alone, so the bytes ratio is
 * then not applied. Values come through AccountValues, and the upload and download totals are
 * fetched only once their ratio proves to be in force.
 */
#include "rules/eligibility.hpp"

#include <keyword/keyword.h>

namespace keyword::rules {

namespace {

// Allowances are figured in 64 bits: a large ratio times a large upload must not wrap into a
// refusal.
int16_t RatioVerdict(AccountValues& account, uint16_t filesRatio, uint16_t bytesRatio,
                     int32_t size) {
    if (filesRatio != kNoRatio) {
        const int64_t uploaded = account.FilesUploaded();
        const int64_t downloaded = account.FilesDownloaded();
        const int64_t allowance = filesRatio * uploaded - downloaded;
        // With ratio 3 and 2 uploads, 5 earlier downloads leave 1 and pass; 6 leave 0 and are
        // refused.
        if (allowance <= 0) {
            return KW_RQ_FILES_RATIO;
        }
        return kDownloadOk;
    }
    if (bytesRatio != kNoRatio) {
        const int64_t uploaded = account.BytesUploaded();
        const int64_t downloaded = account.BytesDownloaded();
        // With nothing uploaded and nothing downloaded the allowance is 0, so even a first file of
        // 1 byte is refused.
        const int64_t allowance = uploaded > 0 ? bytesRatio * uploaded - downloaded : -downloaded;
        if (allowance < size) {
            return KW_RQ_BYTES_RATIO;
        }
    }
    return kDownloadOk;
}

} // namespace

int16_t CheckDownload(AccountValues& account, int32_t size, int32_t price, uint8_t free) {
    // A zero size skips the ratio and byte rules, but the price is still held against the credit.
    if (free != 0) {
        size = 0;
    }
    const uint16_t filesRatio = account.FilesRatio();
    const uint16_t bytesRatio = account.BytesRatio();
    if (size != 0) {
        const int16_t ratio = RatioVerdict(account, filesRatio, bytesRatio, size);
        if (ratio != kDownloadOk) {
            return ratio;
        }
        const int32_t bytesLeft = account.ByteAllowance();
        if (bytesLeft != kNoLimit && bytesLeft < size) {
            return KW_RQ_NO_BYTES_LEFT;
        }
    }
    const int32_t credit = account.Credit();
    if (credit != kNoLimit && credit < price) {
        return KW_RQ_NO_CREDIT;
    }
    return kDownloadOk;
}

} // namespace keyword::rules
