/*
 * Hands each copy its task through one environment variable, written as index, colon and text, and
 * reads it back inside the copy.
 */
#include "program_copies.hpp"

#include "environment.hpp"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kTaskVariable = "KEYWORD_COPY_TASK";

} // namespace

std::optional<CopyTask> ThisCopysTask() {
    const char* task = std::getenv(kTaskVariable);
    if (!task || !*task) {
        return std::nullopt;
    }
    std::string_view text(task);
    size_t colon = text.find(':');
    // Only the first colon divides: "3:C:\a.log" gives 3 and "C:\a.log", as atoi stops at the
    // colon.
    return CopyTask{std::atoi(task), std::string(text.substr(colon + 1))};
}

// Each copy takes its task from the environment it starts with.
bool RunCopies(const std::string& test, int count, const std::string& text) {
    std::vector<CopyProcess> copies;
    for (int index = 0; index < count; ++index) {
        testhost::SetEnvironment(kTaskVariable, std::to_string(index) + ":" + text);
        copies.push_back(StartCopy("--gtest_filter=" + test));
    }
    // Otherwise this process would take itself for a copy.
    testhost::UnsetEnvironment(kTaskVariable);
    bool allWell = true;
    for (const CopyProcess& copy : copies) {
        // The wait stands first so that a failed copy does not keep the rest from being waited
        // for.
        allWell = WaitForCopy(copy) && allWell;
    }
    return allWell;
}
