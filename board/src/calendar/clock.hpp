#pragma once
#include <cstdint>
#include <optional>

namespace board {

// The board's idea of now: the wall clock, or a moment fixed for a run.
class Clock {
  public:
    explicit Clock(std::optional<int32_t> fixed = std::nullopt) : fixed_(fixed) {}
    int32_t now() const;

  private:
    std::optional<int32_t> fixed_;
};

} // namespace board
