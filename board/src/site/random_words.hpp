#pragma once
// A small random source whose sequence is the same on every platform, so a
// board made from a seed is the same board everywhere.

#include <cstdint>
#include <span>
#include <string_view>

namespace board {

class RandomWords {
  public:
    explicit RandomWords(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from low to high, both included.
    int32_t between(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(next() % static_cast<uint64_t>(high - low + 1));
    }
    std::string_view pick(std::span<const std::string_view> words) {
        return words[next() % words.size()];
    }

  private:
    uint64_t state_;
};

} // namespace board
