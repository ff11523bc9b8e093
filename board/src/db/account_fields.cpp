/*
 * Converts an account to and from its ten database columns and works out what a download does to
 * it. Reading, binding and the column list share one fixed order, so a new column has to be added
 * to all of them at the same position. Charge and refund run through one function with opposite
 * signs, which keeps them exact mirrors.
 */
#include "db/account_fields.hpp"

namespace board {
namespace {

// One download's charge, taken (sign 1) or given back (sign -1).
Account with_charge(Account a, int64_t bytes, int64_t price, bool free, int64_t sign) {
    // The file count and the price apply to free files as well; being free spares the caller just
    // the bytes.
    a.files_downloaded += sign;
    if (!free) {
        a.bytes_downloaded += sign * bytes;
        for (int64_t& allowance : a.byte_allowance) {
            // With allowances of no limit, 5000 and 9000, a charge of 2000 bytes leaves 3000 in
            // the second and 9000 in the third. The amount is not held at zero and does not spill
            // over: 6000 bytes would leave -1000.
            if (allowance != KW_NO_LIMIT) {
                allowance -= sign * bytes;
                break;
            }
        }
    }
    if (a.credit != KW_NO_LIMIT) {
        a.credit -= sign * price;
    }
    return a;
}

} // namespace

const char* const account_columns =
    "FilesUploaded, FilesDownloaded, FilesRatio, BytesRatio, BytesUploaded, BytesDownloaded, "
    "ByteAllowance1, ByteAllowance2, ByteAllowance3, Credit";

Account account_at(const Statement& s, int first) {
    Account a;
    a.files_uploaded = s.integer(first);
    a.files_downloaded = s.integer(first + 1);
    a.files_ratio = s.integer(first + 2);
    a.bytes_ratio = s.integer(first + 3);
    a.bytes_uploaded = s.integer(first + 4);
    a.bytes_downloaded = s.integer(first + 5);
    a.byte_allowance = {s.integer(first + 6), s.integer(first + 7), s.integer(first + 8)};
    a.credit = s.integer(first + 9);
    return a;
}

// Parameters count from 1 while the columns in account_at count from 0. Ten are used: first = 6
// binds ?6 to ?15.
void bind_account(Statement& s, int first, const Account& a) {
    s.bind(first, a.files_uploaded)
        .bind(first + 1, a.files_downloaded)
        .bind(first + 2, a.files_ratio)
        .bind(first + 3, a.bytes_ratio)
        .bind(first + 4, a.bytes_uploaded)
        .bind(first + 5, a.bytes_downloaded)
        .bind(first + 6, a.byte_allowance[0])
        .bind(first + 7, a.byte_allowance[1])
        .bind(first + 8, a.byte_allowance[2])
        .bind(first + 9, a.credit);
}

Account charged(Account a, int64_t bytes, int64_t price, bool free) {
    return with_charge(a, bytes, price, free, 1);
}

Account refunded(Account a, int64_t bytes, int64_t price, bool free) {
    return with_charge(a, bytes, price, free, -1);
}

} // namespace board
