#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace offline {

// A line converted to a signed 32-bit integer: the value, or the text that is not one.
// Valid text: optional leading blanks, an optional "+" or "-", then decimal digits or "$" and
// hexadecimal digits, fitting in 32 bits, with nothing after them. Empty text is not valid.
// Hexadecimal text is a 32-bit pattern, so "$FFFFFFFF" is -1.
class IntegerResult {
  public:
    static IntegerResult Of(std::int32_t value) { return IntegerResult(value); }
    static IntegerResult Invalid(std::string_view text) { return IntegerResult(std::string(text)); }

    bool Valid() const { return std::holds_alternative<std::int32_t>(outcome_); }
    // Only when Valid().
    std::int32_t Value() const { return std::get<std::int32_t>(outcome_); }
    // Only when !Valid(): the text exactly as given.
    const std::string& OffendingText() const { return std::get<std::string>(outcome_); }
    // Only when !Valid(): "'<text>' is not a valid integer value".
    std::string ErrorMessage() const;
    // The value, or fallback when the text is not valid.
    std::int32_t ValueOr(std::int32_t fallback) const { return Valid() ? Value() : fallback; }

  private:
    explicit IntegerResult(std::int32_t value) : outcome_(value) {}
    explicit IntegerResult(std::string text) : outcome_(std::move(text)) {}

    std::variant<std::int32_t, std::string> outcome_;
};

IntegerResult ParseInteger(std::string_view text);

// The value of any text that ParseInteger takes, for readers that need no error text; false,
// with value as it was, for any other text. (A bool and a value, not an optional: this runs
// for every line of a results file.)
bool IntegerValueOfAnyForm(std::string_view text, std::int32_t& value);

// The same, with plain decimal digits, as every writer writes them, taken the short way.
inline bool IntegerValue(std::string_view text, std::int32_t& value) {
    constexpr std::size_t kSureDigits = 9;
    if (text.empty() || text.size() > kSureDigits) {
        return IntegerValueOfAnyForm(text, value);
    }
    std::int32_t digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return IntegerValueOfAnyForm(text, value);
        }
        digits = digits * 10 + (c - '0');
    }
    value = digits;
    return true;
}

// The decimal text that the writers use for a number: "-" for negatives, no blanks or zeros in
// front.
std::string IntegerText(std::int64_t value);

} // namespace offline
