/*
 * Keeps failures by counted address and, apart from them, running checks by ticket. A failure sets
 * the moment next_check() gives out, and a success erases the entry. Ending a check leaves the
 * failures as they are, so its outcome comes in through failed() or succeeded(). Nothing here
 * holds a password back: the calling code asks next_check() and check_running().
 */
#include "line/failed_logins.hpp"

#include "line/caller_network.hpp"

#include <algorithm>
#include <vector>

namespace board {
namespace {

constexpr auto forgotten_after = std::chrono::hours(1);
constexpr auto longest_delay = std::chrono::milliseconds(60'000);

} // namespace

std::chrono::milliseconds FailedLogins::failed(const std::string& address, Clock::time_point now) {
    std::string counted = counted_address(address);
    // Only a new address makes the map grow, so a known one sweeps nothing out; sweeping before
    // the insertion keeps the new entry and the reference to it.
    if (failures_.size() >= most_addresses && !failures_.contains(counted)) {
        forget_quietest(now);
    }
    Failures& f = failures_[counted];
    if (now - f.last > forgotten_after) {
        f.count = 0;
    }
    // The cap keeps the shift below at 29 or less. With a first delay of 1 s the waits run 1, 2, 4
    // s and so on; the seventh, 64 s, is cut to 60.
    f.count = std::min(f.count + 1, 30);
    f.last = now;
    auto delay = std::min<std::chrono::milliseconds>(first_delay_ * (int64_t{1} << (f.count - 1)),
                                                     longest_delay);
    f.next_check = now + delay;
    return delay;
}

// The addresses quiet for an hour go, and if that is not half of them, the
// quieter half: a failure costs the loop little however many addresses
// guess, and a guesser with many addresses gains by it no more than a
// fresh address gives.
void FailedLogins::forget_quietest(Clock::time_point now) {
    std::erase_if(failures_,
                  [now](const auto& f) { return now - f.second.last > forgotten_after; });
    if (failures_.size() < most_addresses / 2) {
        return;
    }
    std::vector<Clock::time_point> lasts;
    lasts.reserve(failures_.size());
    for (const auto& f : failures_) {
        lasts.push_back(f.second.last);
    }
    auto middle = lasts.begin() + static_cast<std::ptrdiff_t>(lasts.size() / 2);
    // Finds the median without a full sort: of last failures at 1, 2, 3 and 4, kept_from is 3, and
    // 1 and 2 go.
    std::nth_element(lasts.begin(), middle, lasts.end());
    Clock::time_point kept_from = *middle;
    std::erase_if(failures_, [kept_from](const auto& f) { return f.second.last < kept_from; });
}

void FailedLogins::succeeded(const std::string& address) {
    failures_.erase(counted_address(address));
}

FailedLogins::Clock::time_point FailedLogins::next_check(const std::string& address) const {
    auto f = failures_.find(counted_address(address));
    return f == failures_.end() ? Clock::time_point{} : f->second.next_check;
}

void FailedLogins::check_started(uint64_t ticket, const std::string& address) {
    running_[ticket] = {address, counted_address(address)};
}

bool FailedLogins::check_running(const std::string& address) const {
    std::string counted = counted_address(address);
    return std::any_of(running_.begin(), running_.end(),
                       [&](const auto& r) { return r.second.counted == counted; });
}

std::string FailedLogins::check_ended(uint64_t ticket) {
    auto r = running_.find(ticket);
    if (r == running_.end()) {
        return {};
    }
    std::string address = std::move(r->second.address);
    running_.erase(r);
    return address;
}

} // namespace board
