#pragma once
// The callers of the line's proofs who speak telnet and ZMODEM (LineCaller):
// honest ones, who call again and again until told to stop, each time the
// whole road (results home, a tag file up, the tagged files home), and
// leechers, who take a tagged file and hang up before the board hears that
// it arrived, or in its middle. What each download brought goes into a
// folder of its own on the caller's PC (download_folder()), for the books.

#include "line_hostile.hpp"
#include "line_proof_board.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct HonestTally {
    std::mutex mutex;
    std::vector<double> echo_ms;                // a key typed at the menu until its echo
    std::map<std::string, size_t> failed_at;    // the step a call failed at, and how often
    std::map<std::string, std::string> seen_at; // the screen's end at the first such failure
    std::atomic<uint64_t> calls{0}, calls_through{0}, files_home{0};

    void echo(double ms);
    void failed(const std::string& step, const std::string& screen);
};

struct HonestCaller {
    std::string login;
    std::string from;           // the caller's own address
    std::string text;           // what the caller searches for
    std::filesystem::path home; // the callers' PCs
    int32_t shunned = 0;        // a file the caller never tags
    size_t downloads = 0;       // files taken home so far
    bool served = false;        // a whole round went through, and no call failed
};

// Calls round after round (a search and a tag file up, then a call with
// the tagged run) until `stop`, or `rounds` when it is not 0.
void call_honestly(const LineAddress& to, HonestCaller& caller, const std::atomic<bool>& stop,
                   size_t rounds, HonestTally& tally);

struct LeechTally {
    std::atomic<uint64_t> whole_then_dropped{0}; // rz had the whole file, the board not its answer
    std::atomic<uint64_t> dropped_in_middle{0};
    std::atomic<uint64_t> tag_files_up{0};
};

// A leecher calls, sends a tag file of the bait up when the board has
// nothing tagged to send, and otherwise takes the bait and hangs up: whole
// but before its last answer, or after its first MiB.
void leech(const LineAddress& to, const std::string& login, const std::string& from, Bait bait,
           bool in_the_middle, const std::filesystem::path& home, const std::atomic<bool>& stop,
           LeechTally& tally);

} // namespace board
