#pragma once
// A test of one caller's instance of the real plug-in on the sample board,
// with a settings folder of its own.

#include "../host/temp_folder.hpp"
#include "sample_board.hpp"
#include "session.hpp"
#include "trace.hpp"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

class BoardSessionTest : public testing::Test {
  protected:
    void SetUp() override {
        testhost::TestHost::Get().Reset();
        setenv("VELMORA_PROFILE_DIR", folder.path.c_str(), 1);
        testboard::SampleCaller(session.caller());
    }
    void TearDown() override { unsetenv("VELMORA_PROFILE_DIR"); }

    TempFolder folder;
    testhost::FixtureBoard board = testboard::SampleBoard();
    testhost::Session session{testhost::Handle{1, 2}, &board};
};
