#include "line/failed_logins.hpp"

#include <algorithm>

namespace board {
namespace {

constexpr auto forgotten_after = std::chrono::hours(1);
constexpr auto longest_delay = std::chrono::milliseconds(60'000);

} // namespace

std::chrono::milliseconds FailedLogins::failed(const std::string& address, Clock::time_point now) {
    std::erase_if(failures_,
                  [now](const auto& f) { return now - f.second.last > forgotten_after; });
    Failures& f = failures_[address];
    f.count = std::min(f.count + 1, 30);
    f.last = now;
    auto delay = std::min<std::chrono::milliseconds>(first_delay_ * (int64_t{1} << (f.count - 1)),
                                                     longest_delay);
    f.next_check = now + delay;
    return delay;
}

FailedLogins::Clock::time_point FailedLogins::next_check(const std::string& address) const {
    auto f = failures_.find(address);
    return f == failures_.end() ? Clock::time_point{} : f->second.next_check;
}

bool FailedLogins::check_running(const std::string& address) const {
    return std::any_of(running_.begin(), running_.end(),
                       [&](const auto& r) { return r.second == address; });
}

std::string FailedLogins::check_ended(uint64_t ticket) {
    auto r = running_.find(ticket);
    if (r == running_.end()) {
        return {};
    }
    std::string address = std::move(r->second);
    running_.erase(r);
    return address;
}

} // namespace board
