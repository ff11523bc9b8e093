#pragma once
// Copies of this test program as processes of their own, side by side, the
// way several boards run at once: each copy runs one test, in the part of it
// that its task tells.

#include <cstdint>
#include <optional>
#include <string>

// What a copy is to do: its number and the text the test gave it.
struct CopyTask {
    int index = 0;
    std::string text;
};

// The task of this process when it is such a copy.
std::optional<CopyTask> ThisCopysTask();

// Starts count copies at once, each running only the named test ("Suite.Name")
// with the task of its index and the text, and waits for all of them. True
// when every copy ran and ended well.
bool RunCopies(const std::string& test, int count, const std::string& text);

// The platform's part: one copy started with one argument more, and its end.
struct CopyProcess {
    std::intptr_t id = -1; // the process's id, or its handle
};
CopyProcess StartCopy(const std::string& argument);
// True when the copy exited with 0.
bool WaitForCopy(const CopyProcess& copy);
