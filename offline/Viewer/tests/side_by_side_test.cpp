#include "side_by_side.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

TEST(RunSideBySide, RunsEveryPartAndThrowsWhatAPartThrew) {
    constexpr unsigned kParts = 6;
    std::vector<std::atomic<int>> runs(kParts);
    // A part that runs out of memory on a thread of its own reaches the caller, which can say
    // so, instead of ending the program.
    EXPECT_THROW(lorimax::RunSideBySide(kParts,
                                        [&](unsigned part) {
                                            ++runs[part];
                                            if (part == 4) {
                                                throw std::bad_alloc();
                                            }
                                        }),
                 std::bad_alloc);
    for (unsigned part = 0; part < kParts; ++part) {
        EXPECT_EQ(runs[part], 1) << part;
    }
}

} // namespace
