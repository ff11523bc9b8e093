/*
 * Holds one table that ties each account value to its name, its bounds and the field it lives in,
 * so code can walk over the values without naming the fields.
 */
#include "sysop/account_ranges.hpp"

namespace board {

// Each accessor returns a reference, so the same entry serves to read a field and to set it. The
// fields are 64 bits wide and can therefore hold a value outside the range, such as 70000 files
// uploaded against a high of 65535, which holds() then rejects. For the ratios the marker lies one
// above the high bound and is accepted only through the marker test.
const std::vector<AccountRange>& account_ranges() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<AccountRange> ranges = {
        {"files-uploaded", "Files uploaded",
         [](Account& a) -> int64_t& { return a.files_uploaded; }, 0, 65535, std::nullopt},
        {"files-downloaded", "Files downloaded",
         [](Account& a) -> int64_t& { return a.files_downloaded; }, 0, 65535, std::nullopt},
        {"files-ratio", "Files the caller may download for each file uploaded, or none",
         [](Account& a) -> int64_t& { return a.files_ratio; }, 0, KW_NO_RATIO - 1, KW_NO_RATIO},
        {"bytes-ratio",
         "Bytes the caller may download for each byte uploaded, or none; looked at only while "
         "the files ratio is none",
         [](Account& a) -> int64_t& { return a.bytes_ratio; }, 0, KW_NO_RATIO - 1, KW_NO_RATIO},
        {"bytes-uploaded", "Bytes uploaded",
         [](Account& a) -> int64_t& { return a.bytes_uploaded; }, 0, INT32_MAX, std::nullopt},
        {"bytes-downloaded", "Bytes downloaded",
         [](Account& a) -> int64_t& { return a.bytes_downloaded; }, 0, INT32_MAX, std::nullopt},
        {"allowance", "Bytes the caller may still download, or none",
         [](Account& a) -> int64_t& { return a.byte_allowance[0]; }, 0, INT32_MAX, KW_NO_LIMIT},
        {"allowance2", "Second byte allowance, used while the first is none",
         [](Account& a) -> int64_t& { return a.byte_allowance[1]; }, 0, INT32_MAX, KW_NO_LIMIT},
        {"allowance3", "Third byte allowance, used while the first two are none",
         [](Account& a) -> int64_t& { return a.byte_allowance[2]; }, 0, INT32_MAX, KW_NO_LIMIT},
        {"credit", "Credit in cents that prices are taken off, or none (prices are not charged)",
         [](Account& a) -> int64_t& { return a.credit; }, 0, INT32_MAX, KW_NO_LIMIT},
    };
    return ranges;
}

} // namespace board
