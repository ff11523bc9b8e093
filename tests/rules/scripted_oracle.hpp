#pragma once

#include "rules/dl_flag.hpp"

#include <set>
#include <string>
#include <vector>

namespace keyword::rules::testing {

// Answers the terms it was told the caller meets and records every term asked, in order.
struct ScriptedOracle {
    std::set<std::string, std::less<>> met;
    std::vector<std::string> asked;

    TermOracle Oracle() {
        return [this](std::string_view term) {
            asked.emplace_back(term);
            return met.find(term) != met.end();
        };
    }
};

} // namespace keyword::rules::testing
