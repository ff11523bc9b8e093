#include "line_proof_callers.hpp"

#include "line_caller.hpp"

#include <files/results_file.hpp>
#include <files/tag_file.hpp>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <thread>

namespace board {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string download_told = "start your ZMODEM download now";
const std::string menu = "[Q]uit: ";
const std::string run_over = "Your tagged run is over";
const std::string tag_file_offer = "what became of each file? (y/n) ";
// After a tagged run the board's tag file, each file's fate, goes home with
// the results.
const std::string results_sent = "Sent KEYWORD.KQR.";
const std::string results_and_tags_sent = "Sent KEYWORD.KQR and keyword.tag.";

void write_tags(const std::filesystem::path& file, const std::vector<int32_t>& ids) {
    std::vector<offline::TagPair> pairs;
    for (int32_t id : ids) {
        pairs.push_back({id, 0});
    }
    std::ofstream tags(file, std::ios::binary);
    offline::WriteTagFile(tags, 0, pairs);
}

// Two files of the results file, a different two each round.
std::vector<int32_t> pick_at_home(const std::filesystem::path& results, size_t round,
                                  int32_t shunned) {
    std::ifstream in(results, std::ios::binary);
    offline::ResultsReader reader(in);
    std::vector<int32_t> files;
    offline::ResultsItem item;
    while (reader.Next(item)) {
        if (item.kind == offline::ItemKind::File && item.fileId != shunned) {
            files.push_back(item.fileId);
        }
    }
    std::vector<int32_t> picked;
    for (size_t i = 0; i < 2 && !files.empty(); ++i) {
        picked.push_back(files[(round * 2 + i) % files.size()]);
    }
    return picked;
}

// A call's steps, each named for the tally when it fails.
class Call {
  public:
    Call(const LineAddress& to, const std::string& from) {
        try {
            line_.emplace(to.board, to.port, from);
        } catch (const std::runtime_error&) {
            failed_ = "connect";
        }
    }
    bool step(const char* name, bool went) {
        if (!went && failed_.empty()) {
            failed_ = name;
        }
        return went && failed_.empty();
    }
    LineCaller& line() { return *line_; }
    std::string screen() const {
        std::string shown = line_ ? line_->screen() : "";
        return shown.substr(shown.size() > 300 ? shown.size() - 300 : 0);
    }
    bool ok() const { return failed_.empty(); }
    const std::string& failed() const { return failed_; }

  private:
    std::optional<LineCaller> line_;
    std::string failed_;
};

// At the menu: types the key and times its echo, then ends its line.
bool menu_key(LineCaller& line, const std::string& key, HonestTally& tally) {
    auto typed = Clock::now();
    line.type(key, "");
    if (!line.wait_for(key)) {
        return false;
    }
    tally.echo(std::chrono::duration<double, std::milli>(Clock::now() - typed).count());
    line.type("", "\r\n");
    return true;
}

bool log_in(Call& call, const std::string& login) {
    return call.step("login prompt", call.line().answer("Login: ", login)) &&
           call.step("password prompt", call.line().answer("Password: ", proof_password(login)));
}

// Takes the tagged run's files home, then waits for the menu.
bool tagged_run(Call& call, HonestCaller& caller, HonestTally& tally) {
    while (true) {
        std::optional<size_t> next =
            call.line().wait_for_any({download_told, run_over, menu, tag_file_offer});
        if (!call.step("tagged run", next.has_value())) {
            return false;
        }
        if (*next == 2) {
            return true;
        }
        if (*next == 3) {
            call.line().type("n");
        }
        if (*next == 0) {
            std::filesystem::path folder =
                download_folder(caller.home, caller.login, ++caller.downloads);
            std::filesystem::create_directories(folder);
            if (!call.step("tagged download", call.line().receive_by_zmodem(folder))) {
                return false;
            }
            ++tally.files_home;
        }
    }
}

bool search_and_tag(Call& call, HonestCaller& caller, size_t round, HonestTally& tally) {
    LineCaller& line = call.line();
    std::filesystem::path pc = caller.home / caller.login;
    std::filesystem::path results = pc / "results";
    std::filesystem::create_directories(results);
    if (!(call.step("echo at the menu", menu_key(line, "s", tally)) &&
          call.step("search", line.answer("Search for: ", caller.text) &&
                                  line.answer("or A for all: ", "a") &&
                                  line.answer("too? (y/n) ", "n") &&
                                  line.answer("by ZMODEM now? (y/n) ", "y")) &&
          call.step("results home", line.receive_by_zmodem(results)) &&
          call.step("results sent",
                    line.wait_for_any({results_sent, results_and_tags_sent}).has_value()))) {
        return false;
    }
    write_tags(pc / "keyword.tag", pick_at_home(results / "KEYWORD.KQR", round, caller.shunned));
    return call.step("menu after results", line.wait_for(menu)) &&
           call.step("upload key", menu_key(line, "u", tally)) &&
           call.step("tag file up", line.send_by_zmodem(pc / "keyword.tag")) &&
           call.step("tag file received", line.wait_for("Your tag file is received")) &&
           call.step("menu after upload", line.wait_for(menu));
}

bool hang_up(Call& call, HonestTally& tally) {
    return call.step("quit", menu_key(call.line(), "q", tally)) &&
           call.step("goodbye", call.line().closed_by_board());
}

bool one_call(const LineAddress& to, HonestCaller& caller, bool search, size_t round,
              HonestTally& tally) {
    Call call(to, caller.from);
    ++tally.calls;
    bool through = call.ok() && log_in(call, caller.login) && tagged_run(call, caller, tally) &&
                   (!search || search_and_tag(call, caller, round, tally)) && hang_up(call, tally);
    if (!through) {
        tally.failed(call.failed(), call.screen());
        return false;
    }
    ++tally.calls_through;
    return true;
}

} // namespace

void HonestTally::echo(double ms) {
    std::lock_guard<std::mutex> hold(mutex);
    echo_ms.push_back(ms);
}

void HonestTally::failed(const std::string& step, const std::string& screen) {
    std::lock_guard<std::mutex> hold(mutex);
    ++failed_at[step];
    seen_at.emplace(step, screen);
}

void call_honestly(const LineAddress& to, HonestCaller& caller, const std::atomic<bool>& stop,
                   size_t rounds, HonestTally& tally) {
    bool all_through = true;
    bool a_round = false;
    for (size_t round = 0; !stop && (rounds == 0 || round < rounds); ++round) {
        bool through =
            one_call(to, caller, true, round, tally) && one_call(to, caller, false, round, tally);
        all_through = all_through && through;
        a_round = a_round || through;
        if (!through) {
            std::this_thread::sleep_for(1s);
        }
    }
    caller.served = all_through && a_round;
}

void leech(const LineAddress& to, const std::string& login, const std::string& from, Bait bait,
           bool in_the_middle, const std::filesystem::path& home, const std::atomic<bool>& stop,
           LeechTally& tally) {
    std::filesystem::path pc = home / login;
    std::filesystem::create_directories(pc);
    write_tags(pc / "keyword.tag", {bait.id});
    for (size_t n = 1; !stop; ++n) {
        try {
            LineCaller line(to.board, to.port, from);
            std::optional<size_t> first;
            if (line.answer("Login: ", login) && line.answer("Password: ", proof_password(login))) {
                first = line.wait_for_any({download_told, menu});
            }
            if (first == 0u) {
                std::filesystem::path folder = download_folder(home, login, n);
                std::filesystem::create_directories(folder);
                std::filesystem::path taken;
                line.receive_by_zmodem(folder, [&](size_t to_rz, bool rz_answers) {
                    if (in_the_middle) {
                        return to_rz > 1024 * 1024;
                    }
                    std::error_code none;
                    for (const auto& f : std::filesystem::directory_iterator(folder, none)) {
                        if (rz_answers && std::filesystem::file_size(f.path(), none) ==
                                              static_cast<uintmax_t>(bait.size)) {
                            return true;
                        }
                    }
                    return false;
                });
                ++(in_the_middle ? tally.dropped_in_middle : tally.whole_then_dropped);
            } else if (first == 1u) {
                line.type("u");
                if (line.send_by_zmodem(pc / "keyword.tag") &&
                    line.wait_for("Your tag file is received")) {
                    ++tally.tag_files_up;
                }
                line.answer(menu, "q");
                line.closed_by_board();
            }
        } catch (const std::runtime_error&) {
        }
        std::this_thread::sleep_for(200ms);
    }
}

} // namespace board
