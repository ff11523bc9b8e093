/*
 * Hands password checks to worker threads and brings the results back to a polling loop. post
 * queues a check under a ticket, work takes checks in queue order, and answer stores each result,
 * then raises an eventfd that take resets. With no workers, post calls answer itself, so results
 * travel the same way. Tickets are counted outside the mutex, so post belongs to one thread.
 */
#include "line/password_checks.hpp"

#include "errors/board_error.hpp"
#include "line/password_login.hpp"

#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace board {
namespace {

void wipe(std::string& password) {
    explicit_bzero(password.data(), password.size());
}

} // namespace

PasswordChecks::PasswordChecks(size_t workers, size_t queue_limit) : queue_limit_(queue_limit) {
    wakeup_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeup_ < 0) {
        throw BoardError(std::string("the board cannot wait for its password checks: ") +
                         std::strerror(errno));
    }
    for (size_t i = 0; i < workers; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

PasswordChecks::~PasswordChecks() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Check& check : queue_) {
            wipe(*check.password);
        }
        queue_.clear();
    }
    posted_.notify_all();
    // Joins the threads. A check already under way still finishes and writes to wakeup_, so the
    // descriptor is closed only after this.
    workers_.clear();
    ::close(wakeup_);
}

std::optional<uint64_t> PasswordChecks::post(std::optional<std::string> hash,
                                             std::string_view password) {
    uint64_t ticket = ++last_ticket_;
    Check check{ticket, std::move(hash), std::make_unique<std::string>(password)};
    if (workers_.empty()) {
        answer(check);
        return ticket;
    }
    {
        std::lock_guard lock(mutex_);
        // Counts waiting checks only, not those a worker holds. A refusal uses up its ticket: if 7
        // is refused, the next post gets 8.
        if (queue_.size() >= queue_limit_) {
            wipe(*check.password);
            return std::nullopt;
        }
        queue_.push_back(std::move(check));
    }
    posted_.notify_one();
    return ticket;
}

std::vector<PasswordChecks::Answer> PasswordChecks::take() {
    uint64_t count = 0;
    // Resets the counter before the answers are taken. In the other order, an answer stored in
    // between would lose its signal and sit unnoticed.
    while (::read(wakeup_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    return std::exchange(answers_, {});
}

void PasswordChecks::work() {
    while (true) {
        Check check;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            check = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs with the lock released, so workers check side by side.
        answer(check);
    }
}

// A check the system cannot make matches nothing, as a damaged hash does.
void PasswordChecks::answer(Check& check) {
    bool matches = false;
    try {
        matches = password_is_on_file(check.hash, *check.password);
    } catch (const BoardError&) {
        matches = false;
    }
    wipe(*check.password);
    {
        std::lock_guard lock(mutex_);
        answers_.push_back({check.ticket, matches});
    }
    uint64_t one = 1;
    while (::write(wakeup_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

} // namespace board
