/*
 * Ties a directory named after the running test and process to an object's lifetime.
 */
#pragma once
// A folder of its own for each test, removed afterwards.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace board {

class TempFolder {
  public:
    TempFolder() {
        // Null while no test runs, so construct this only inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("kwboard-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(getpid()));
        // One instance per test: a second gets the same path and empties the first's folder here.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        // With the error_code overload, a failed removal is not thrown from the destructor.
        std::filesystem::remove_all(path_, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace board
