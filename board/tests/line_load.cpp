#include "line_load.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace board {
namespace {

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<LineCaller> logged_in_caller(const ServedBoard& board, const LineCall& call) {
    if (!call.ssh_key.empty()) {
        return std::make_unique<LineCaller>(SshCall{board.ssh_port(), call.login, call.ssh_key});
    }
    auto caller = call.from.empty()
                      ? std::make_unique<LineCaller>(board.port())
                      : std::make_unique<LineCaller>("127.0.0.1", board.port(), call.from);
    return caller->log_in(call.login, call.password) ? std::move(caller) : nullptr;
}

bool one_call(const ServedBoard& board, const LineCall& call) {
    try {
        std::unique_ptr<LineCaller> on_line = logged_in_caller(board, call);
        if (!on_line) {
            return false;
        }
        LineCaller& caller = *on_line;
        return caller.search(call.text, true) && caller.receive_by_zmodem(call.pc_folder) &&
               caller.answer("[Q]uit: ", "q") && caller.closed_by_board();
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

ServedBoard::ServedBoard(const std::filesystem::path& kwboard,
                         const std::vector<std::string>& arguments,
                         const std::filesystem::path& log_folder)
    : output_(log_folder / "serve.out"), errors_(log_folder / "serve.err") {
    std::vector<std::string> words = {"serve", "--listen", "127.0.0.1:0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    if (::geteuid() == 0) {
        // A test machine where CI runs as root: only the test calls this board.
        words.push_back("--allow-root");
    }
    child_.emplace(kwboard.string(), words, output_, errors_);
    port_ = port_said(" on 127.0.0.1:");
    auto ssh_at = std::find(arguments.begin(), arguments.end(), "--ssh");
    bool ssh = ssh_at != arguments.end() && ssh_at + 1 != arguments.end();
    if (ssh) {
        const std::string& listen = *(ssh_at + 1);
        ssh_port_ = port_said(" over SSH on " + listen.substr(0, listen.rfind(':') + 1));
    }
    if (port_ == 0 || (ssh && ssh_port_ == 0)) {
        throw std::runtime_error("kwboard serve did not listen: " + file_text(errors_));
    }
}

uint16_t ServedBoard::port_said(const std::string& mark) {
    for (int i = 0; i < 3000 && child_->running(); ++i) {
        std::string said = file_text(errors_);
        size_t at = said.find(mark);
        if (at != std::string::npos && said.find('\n', at) != std::string::npos) {
            return static_cast<uint16_t>(std::stoi(said.substr(at + mark.size())));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

size_t ServedBoard::resident_kib() const {
    return status_kib("VmRSS:");
}

size_t ServedBoard::peak_resident_kib() const {
    return status_kib("VmHWM:");
}

size_t ServedBoard::status_kib(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(child_->pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field)) {
            return std::stoul(line.substr(field.size()));
        }
    }
    return 0;
}

std::string ServedBoard::errors_so_far() const {
    return file_text(errors_);
}

ServedBoard::End ServedBoard::stop() {
    child_->kill(SIGTERM);
    for (int i = 0; i < 3000 && child_->running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A board still running after some 30 seconds (3000 waits of 10 ms) is killed, so that wait()
    // does not hang on it.
    child_->kill(SIGKILL);
    ChildEnd end = child_->wait();
    return {end, file_text(output_), file_text(errors_)};
}

std::vector<bool> run_line_calls(const ServedBoard& board, const std::vector<LineCall>& calls,
                                 size_t together) {
    std::vector<char> through(calls.size(), 0);
    for (size_t first = 0; first < calls.size(); first += together) {
        std::vector<std::thread> lines;
        for (size_t i = first; i < std::min(calls.size(), first + together); ++i) {
            lines.emplace_back([&, i] { through[i] = one_call(board, calls[i]) ? 1 : 0; });
        }
        for (std::thread& line : lines) {
            line.join();
        }
    }
    return std::vector<bool>(through.begin(), through.end());
}

std::vector<std::unique_ptr<LineCaller>> logged_in_callers(const ServedBoard& board,
                                                           const std::vector<LineCall>& calls) {
    std::vector<std::unique_ptr<LineCaller>> on_line;
    for (const LineCall& call : calls) {
        on_line.push_back(logged_in_caller(board, call));
        if (!on_line.back() || !on_line.back()->wait_for("[Q]uit: ")) {
            return {};
        }
    }
    return on_line;
}

} // namespace board
