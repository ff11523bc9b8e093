#pragma once
// Passwords checked away from the server's loop: a yescrypt check costs tens
// of milliseconds of CPU, which no other line should wait for. The loop posts
// a check with the hash it read on file and goes on; a few worker threads
// check, and the answers come back to the loop through a descriptor in its
// poll. With no workers every check runs on the loop at once, its answer
// taken in the loop's next turn as ever.
//
// The workers see only the password and the hash: the board's database, the
// failed logins and every line stay the loop's.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace board {

class PasswordChecks {
  public:
    // Throws BoardError when the wakeup descriptor cannot be had.
    PasswordChecks(size_t workers, size_t queue_limit);
    ~PasswordChecks();
    PasswordChecks(const PasswordChecks&) = delete;
    PasswordChecks& operator=(const PasswordChecks&) = delete;

    // The check's ticket, or nothing while the queue is full: the line then
    // posts again later. The checks keep a copy of the password of their
    // own, wiped once checked; the line wipes its own.
    std::optional<uint64_t> post(std::optional<std::string> hash, std::string_view password);

    // Readable while answers wait, for the loop's poll.
    int fd() const { return wakeup_; }

    struct Answer {
        uint64_t ticket;
        bool matches;
    };
    // The answers come so far; an answer whose line is gone is dropped by
    // the caller.
    std::vector<Answer> take();

  private:
    struct Check {
        uint64_t ticket;
        std::optional<std::string> hash;
        // On the heap, never moved: nothing of it is left behind unwiped.
        std::unique_ptr<std::string> password;
    };

    void work();
    void answer(Check& check);

    int wakeup_ = -1;
    size_t queue_limit_;
    uint64_t last_ticket_ = 0; // the loop's alone
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Check> queue_;     // guarded by mutex_
    std::vector<Answer> answers_; // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    std::vector<std::jthread> workers_;
};

} // namespace board
