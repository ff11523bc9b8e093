#pragma once
// A test of the plug-in's settings file in a folder of its own, named to the
// plug-in by VELMORA_PROFILE_DIR.

#include "environment.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

class PluginSettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        testhost::SetEnvironment("VELMORA_PROFILE_DIR", folder.path().string());
    }
    void TearDown() override { testhost::UnsetEnvironment("VELMORA_PROFILE_DIR"); }
    std::filesystem::path Ini() const { return folder.path() / "Velmora.ini"; }
    TempFolder folder;
};
