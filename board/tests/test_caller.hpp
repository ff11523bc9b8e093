#pragma once
// A caller of a test's own, with the account and terms the test needs.

#include "db/caller_rows.hpp"

#include <string>
#include <utility>
#include <vector>

namespace board {

inline CallerRow test_caller(const std::string& login, const Account& account,
                             std::vector<std::string> terms) {
    CallerRow c;
    c.login = login;
    c.first_name = "DORA";
    c.second_name = "DIGGER";
    c.account = account;
    c.terms = std::move(terms);
    return c;
}

} // namespace board
