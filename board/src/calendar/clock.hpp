#pragma once
#include <cstdint>
#include <ctime>
#include <optional>

namespace board {

// The board's date-time of a moment of the system clock, on the wall clock.
int32_t local_date_time(std::time_t moment);

// The board's idea of now: the wall clock, or a moment fixed for a run.
class Clock {
  public:
    explicit Clock(std::optional<int32_t> fixed = std::nullopt) : fixed_(fixed) {}
    int32_t now() const;

  private:
    std::optional<int32_t> fixed_;
};

} // namespace board
