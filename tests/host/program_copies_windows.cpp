/*
 * Starts the running program again with CreateProcessA and passes its process handle on as the id,
 * which WaitForCopy waits on and closes.
 */
#include "program_copies.hpp"

#include <windows.h>

CopyProcess StartCopy(const std::string& argument) {
    char self[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
    // A length of MAX_PATH means that the path was cut.
    if (length == 0 || length == MAX_PATH) {
        return {};
    }
    // The quotes keep a path with blanks together as one argument.
    std::string commandLine = "\"" + std::string(self, length) + "\" " + argument;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return {};
    }
    // The process handle stays open, since WaitForCopy still needs it.
    CloseHandle(process.hThread);
    return {reinterpret_cast<std::intptr_t>(process.hProcess)};
}

bool WaitForCopy(const CopyProcess& copy) {
    if (copy.id == -1) {
        return false;
    }
    HANDLE process = reinterpret_cast<HANDLE>(copy.id);
    DWORD code = 1;
    bool ended = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                 GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return ended && code == 0;
}
