#include "text/upper_cased_match.hpp"

#include <gtest/gtest.h>
#include <random>

namespace {

// The walk matches a title without upper-casing a copy of it; the answer must
// be the copy's answer for any bytes.
TEST(UpperCasedMatch, AgreesWithSearchingAnUpperCasedCopy) {
    std::mt19937 random(7);
    const std::string alphabet = "abzAZ_ \xe9\xc9{`@[";
    auto text = [&](size_t most) {
        std::string t(random() % (most + 1), ' ');
        for (char& c : t) {
            c = alphabet[random() % alphabet.size()];
        }
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string haystack = text(i % 2 == 0 ? 12 : 40);
        std::string needle = keyword::UpperAscii(text(3));
        bool expected = keyword::UpperAscii(haystack).find(needle) != std::string::npos;
        ASSERT_EQ(keyword::ContainsUpperCased(haystack, needle), expected)
            << haystack << " / " << needle;
    }
}

} // namespace
