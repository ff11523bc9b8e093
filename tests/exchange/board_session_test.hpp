/*
 * Gives tests a clean host, a temporary settings folder and a session on the sample board, and
 * checks the recorded requests once the test is over. SetUp prepares the surroundings but does not
 * create the instance, so a derived fixture calls this SetUp first and then session.Create().
 */
#pragma once
// A test of one caller's instance of the real plug-in on the sample board,
// with a settings folder of its own.

#include "environment.hpp"
#include "sample_board.hpp"
#include "session.hpp"
#include "temp_folder.hpp"
#include "trace.hpp"

#include <gtest/gtest.h>
#include <set>

using Lines = std::vector<std::string>;

class BoardSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        testhost::TestHost::Get().Reset();
        testhost::SetEnvironment("VELMORA_PROFILE_DIR", folder.path().string());
        // Follows the host's reset because the caller's last call is figured back from the host's
        // current time.
        testboard::SampleCaller(session.caller());
    }
    void TearDown() override {
        testhost::UnsetEnvironment("VELMORA_PROFILE_DIR");
        // Runs after the test body, so requests still in the host's record are checked whatever
        // the test itself looked at. A test that clears the events takes the earlier ones out of
        // this check.
        ExpectRequestsFilledFromZeros();
    }

    // Every request keeps the reserved byte 0, and one that carries only its
    // code has nothing else in it.
    static void ExpectRequestsFilledFromZeros() {
        const std::set<uint8_t> codeOnly = {KW_RQ_END,
                                            KW_RQ_SEARCH_STARTED,
                                            KW_RQ_SEARCH_STOPPED,
                                            KW_RQ_SEARCH_DONE,
                                            KW_RQ_CONF_LIST_END,
                                            KW_RQ_START_PLAIN,
                                            KW_RQ_START_NEW,
                                            KW_RQ_NO_BYTES_LEFT,
                                            KW_RQ_FILES_RATIO,
                                            KW_RQ_BYTES_RATIO,
                                            KW_RQ_NO_CREDIT,
                                            KW_RQ_NEXT_TAGGED,
                                            KW_RQ_SETTINGS_LOADED};
        for (const testhost::RequestBytes& request : testhost::TestHost::Get().Requests()) {
            EXPECT_EQ(request[KW_REQ_RESERVED], 0) << int(request[0]);
            if (codeOnly.count(request[0])) {
                // Starts as zeros and gets the code in byte 0, so a byte left over from an earlier
                // request makes the comparison fail.
                testhost::RequestBytes expected{};
                expected[0] = request[0];
                EXPECT_EQ(request, expected) << int(request[0]);
            }
        }
    }

    TempFolder folder;
    testhost::FixtureBoard board = testboard::SampleBoard();
    // Keeps a pointer to board, so it must be declared after it: members are destroyed in reverse
    // order and the session goes first.
    testhost::Session session{testhost::Handle{1, 2}, &board};
};
