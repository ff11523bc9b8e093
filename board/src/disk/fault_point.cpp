/*
 * Parses KWBOARD_FAULT once, on the first call, into a list that both entry points search by step
 * name. Entries without an error serve fault_point() and those with one serve injected_error(), so
 * an entry of one sort has no effect at the other.
 */
#include "disk/fault_point.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace board {
namespace {

struct Fault {
    std::string step;
    int error = 0; // 0: the process is killed at the step
};

int error_named(std::string_view name) {
    static const std::pair<std::string_view, int> names[] = {
        {"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EDQUOT", EDQUOT}, {"EACCES", EACCES}, {"EROFS", EROFS}};
    for (const auto& [text, number] : names) {
        if (text == name) {
            return number;
        }
    }
    // An unknown name still makes the step fail, as EIO; 0 would turn it into a kill.
    return EIO;
}

std::vector<Fault> faults_named() {
    std::vector<Fault> faults;
    const char* value = std::getenv("KWBOARD_FAULT");
    std::string_view rest = value ? value : "";
    while (!rest.empty()) {
        std::string_view item = rest.substr(0, rest.find(','));
        // Takes the comma along, or just what is left at the end: "a,copy:EIO" loses 2 characters,
        // then the remaining 8.
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        size_t colon = item.find(':');
        Fault fault{std::string(item.substr(0, colon)), 0};
        if (colon != std::string_view::npos) {
            fault.error = error_named(item.substr(colon + 1));
        }
        faults.push_back(std::move(fault));
    }
    return faults;
}

const std::vector<Fault>& faults() {
    static const std::vector<Fault> named = faults_named();
    return named;
}

} // namespace

void fault_point(std::string_view step) {
    for (const Fault& f : faults()) {
        if (f.error == 0 && f.step == step) {
            // SIGKILL cannot be caught, so no destructor or exit handler tidies up first.
            std::raise(SIGKILL);
        }
    }
}

int injected_error(std::string_view step) {
    for (const Fault& f : faults()) {
        if (f.error != 0 && f.step == step) {
            return f.error;
        }
    }
    return 0;
}

} // namespace board
