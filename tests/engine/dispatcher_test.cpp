/*
 * Drives ProcessStep directly on a bare TPlugInstance that the test host hands out as the caller's
 * record. The tests set State and Waiting by hand, make a call and check the result, both fields
 * and the events the host saw. A result of 1 goes with a further step to run, 0 with an instance
 * that waits.
 */
#include "engine/plug_instance.hpp"
#include "exchange/dispatch.hpp"
#include "test_host.hpp"

#include <gtest/gtest.h>

namespace {

using keyword::TPlugInstance;
using testhost::TestHost;

class Dispatcher : public testing::Test {
  protected:
    void SetUp() override {
        TestHost::Get().Reset();
        // The record is attached after the reset, under the same handle that Process passes on.
        TestHost::Get().CallerOf(handle).record = &instance;
    }
    void TearDown() override { TestHost::Get().Reset(); }
    int16_t Process() { return keyword::ProcessStep({handle.h1, handle.h2}); }

    testhost::Handle handle{5, 6};
    TPlugInstance instance;
};

TEST_F(Dispatcher, AWaitingInstanceIsLeftAlone) {
    instance.State = keyword::psStart;
    instance.Waiting = 1;
    EXPECT_EQ(Process(), 0);
    EXPECT_EQ(instance.State, keyword::psStart);
    EXPECT_EQ(instance.Waiting, 1);
    EXPECT_TRUE(TestHost::Get().events.empty());
}

TEST_F(Dispatcher, StatesWithoutAStepWaitUnchanged) {
    // Waiting starts at 0, so the 1 found afterwards was set by the call itself.
    for (int16_t state : {0, 3, 5, 7, 9, 11, 13, 17, 19, 24, 29, 31, 32, 99, -1}) {
        instance.State = state;
        instance.Waiting = 0;
        EXPECT_EQ(Process(), 0) << state;
        EXPECT_EQ(instance.State, state);
        EXPECT_EQ(instance.Waiting, 1) << state;
    }
    EXPECT_TRUE(TestHost::Get().events.empty());
}

TEST_F(Dispatcher, AContinuingStepRunsTheNextStateAtTheNextCall) {
    // An empty conference list: the walk ends at once and reports the end.
    instance.State = keyword::psNextSearchConf;
    instance.SearchType = KW_SEARCH_NEW_FILES;
    // The first call moves the state on and returns 1; the second runs psSearchDone and leaves the
    // instance waiting. One request has gone out by then.
    EXPECT_EQ(Process(), 1);
    EXPECT_EQ(instance.State, keyword::psSearchDone);
    EXPECT_EQ(instance.Waiting, 0);
    EXPECT_EQ(Process(), 0);
    EXPECT_EQ(instance.Waiting, 1);
    ASSERT_EQ(TestHost::Get().Requests().size(), 1u);
    EXPECT_EQ(TestHost::Get().Requests()[0][0], KW_RQ_SEARCH_DONE);
}

} // namespace
