#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lorimax {

// How many parts a job of this size takes when each part should have at least partSize of it:
// one for a small job, at most one a processor and never more than most.
inline unsigned PartsFor(std::size_t size, std::size_t partSize, unsigned most) {
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(
        std::clamp<std::size_t>(size / partSize, 1, std::min(processors, most)));
}

// Runs work(part) for each part from 0 to count - 1 and returns when all are done: the first
// part on this thread, the others each on a thread of its own, or on this one when no thread
// can be had. What a part throws (out of memory) is thrown here once all are done.
template <typename Work> void RunSideBySide(unsigned count, const Work& work) {
    std::vector<std::exception_ptr> failures(count);
    const auto run = [&](unsigned part) {
        try {
            work(part);
        } catch (...) {
            failures[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(count);
        for (unsigned part = 1; part < count; ++part) {
            try {
                helpers.emplace_back(run, part);
            } catch (const std::system_error&) {
                run(part);
            }
        }
        run(0u);
    }
    for (const std::exception_ptr& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
}

} // namespace lorimax
