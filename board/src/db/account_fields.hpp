#pragma once
// A caller's account as the Caller table holds it, and what one download
// does to it.

#include "db/caller_rows.hpp"
#include "db/database.hpp"

#include <cstdint>

namespace board {

// The ten account columns of the Caller table, in one order.
extern const char* const account_columns;

// The account in ten columns from `first` on, in the order of account_columns.
Account account_at(const Statement& s, int first);
void bind_account(Statement& s, int first, const Account& a);

// A download charged: one more file; unless the file is free its bytes
// downloaded and taken off the first byte allowance that has a limit; its
// price off a limited credit.
Account charged(Account a, int64_t bytes, int64_t price, bool free);
// The same charge given back.
Account refunded(Account a, int64_t bytes, int64_t price, bool free);

} // namespace board
