#pragma once
// A test's caller on the line, as a real caller's terminal program is: a
// telnet client over a loopback socket, or the OpenSSH client with the
// caller's key, that types and reads, and takes a file by ZMODEM or sends one
// with the real rz and sz of lrzsz, started when the board's side starts the
// protocol, as terminal programs start their downloads and uploads by
// themselves.

#include "line/protocol_run.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <libtelnet.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// A caller on SSH: the board's SSH port, the login and the caller's private
// key, whose folder also keeps the board's host key once seen.
struct SshCall {
    uint16_t port;
    std::string login;
    std::filesystem::path key;
};

class LineCaller {
  public:
    // Connects to the board on this machine; throws std::runtime_error when
    // it cannot. A terminal of `rows` or `columns` tells its size when the
    // board asks (NAWS), one of neither does not; one with a `terminal`
    // name tells it (TTYPE): "ANSI", as BBS terminals do, unless given.
    explicit LineCaller(uint16_t port, int rows = 0, int columns = 0,
                        std::string terminal = "ANSI");
    // Connects to a board elsewhere (an IPv4 address), from a local address
    // of the caller's own when `from` is not empty: callers from many
    // addresses of one machine, as each from a PC of their own.
    LineCaller(const std::string& board, uint16_t port, const std::string& from);
    // Calls by ssh, its standard input and output on pipes: the caller is
    // logged in by the key, the board's dialogue to come.
    explicit LineCaller(const SshCall& call);
    ~LineCaller();
    LineCaller(const LineCaller&) = delete;
    LineCaller& operator=(const LineCaller&) = delete;

    // Reads until `text` shows on the screen after what earlier waits took;
    // false when it has not shown within the limit or the line closed.
    bool wait_for(const std::string& text,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The same for the first of several texts to show; its place in them.
    std::optional<size_t> wait_for_any(const std::vector<std::string>& texts,
                                       std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Everything the board showed, telnet's commands taken out.
    const std::string& screen() const { return screen_; }
    // Lets go of what earlier waits took, for a caller who reads for long.
    void forget_read() {
        screen_.erase(0, read_up_to_);
        read_up_to_ = 0;
    }
    // Types a line and its end: CR LF as most clients send it, or CR NUL.
    void type(const std::string& line, const std::string& line_end = "\r\n");
    // Waits for the prompt, then types.
    bool answer(const std::string& prompt, const std::string& line);
    bool log_in(const std::string& login, const std::string& password);
    // A search at the menu in every conference; `take_results` answers the
    // board's offer of the results file.
    bool search(const std::string& text, bool take_results);

    // Takes the file the board starts sending with rz, into `folder`; true
    // when rz received it whole.
    bool receive_by_zmodem(const std::filesystem::path& folder);
    // The same for a leecher, who hangs up in the middle of it once
    // `hang_up` says so: it is asked with the bytes rz has had from the board
    // and whether rz is about to answer, before its answer goes out.
    using HangUp = std::function<bool(size_t to_rz, bool rz_answers)>;
    bool receive_by_zmodem(const std::filesystem::path& folder, HangUp hang_up);
    // Sends a file when the board starts receiving, with sz; true when sz
    // sent it whole.
    bool send_by_zmodem(const std::filesystem::path& file);
    // Answers the board's start of a download with ZMODEM's cancel, as a
    // caller who aborts the transfer does.
    bool abort_download();

    // Where a receiver holds a download: with part of the file's data in
    // (a quarter of a megabyte of the stream), or with all of it, before its
    // answer to the board's ZEOF or to its ZFIN.
    enum class Hold { mid_data, before_eof_answer, before_fin_answer };
    // Takes a download with rz as receive_by_zmodem does, until the board's
    // stream reaches `at`; what the board sends from there waits. False when
    // the download ended before.
    bool receive_until(const std::filesystem::path& folder, Hold at);
    // Goes on with the download held: true when rz received it whole.
    bool go_on_receiving();

    // Sends `bytes` of `pattern` over and over as fast as the board takes
    // them, reading nothing, for at most `limit`; how many it took.
    size_t send_without_reading(const std::string& pattern, size_t bytes,
                                std::chrono::milliseconds limit);
    // Sends the bytes over and over, reading nothing, as a flooder does;
    // true once the board has closed the line, within the limit.
    bool flood(const std::string& bytes, std::chrono::milliseconds limit);
    // Telnet's no-operation, all that a silent socket sends.
    void nop();
    // For a ZMODEM side of the test's own: what the board sent since the
    // last look, read for up to `limit`, and the side's bytes, sent as they
    // are (telnet doubles 255 on the way).
    std::string take_arrived(std::chrono::milliseconds limit);
    void send_as_is(std::string_view bytes) { say(bytes); }
    // Where the screen is now, and waits that look again from there: for
    // the board's words after a protocol that a side of the test's own read.
    size_t screen_mark() const { return screen_.size(); }
    void look_again_from(size_t mark) { read_up_to_ = std::min(mark, screen_.size()); }

    // The caller hangs up.
    void drop();
    // True once the board has closed the line, within the limit.
    bool closed_by_board(std::chrono::milliseconds limit = std::chrono::seconds(30));

  private:
    LineCaller(const std::string& board, uint16_t port, const std::string& from, int rows,
               int columns, std::string terminal);

    enum class Transfer { none, receiving, sending };

    static void event(telnet_t* telnet, telnet_event_t* event, void* self);
    void on_event(const telnet_event_t& event);
    void from_board(std::string_view bytes);
    // One wait on the socket and the transfer's pipes; false once the line
    // is closed.
    bool pump(std::chrono::milliseconds limit);
    void to_socket(std::string_view bytes);
    // The caller's bytes for the board: through telnet, or to ssh as they are.
    void say(std::string_view bytes);
    bool run_protocol(Transfer kind, const std::string& start, const std::filesystem::path& folder,
                      const std::vector<std::string>& arguments);
    // Relays until the program ends, or until a hold is reached.
    void run_program();
    bool end_program();
    // The place in the board's latest bytes where a hold begins, if there.
    std::optional<size_t> hold_in(std::string_view bytes);

    int socket_ = -1;
    int rows_;
    int columns_;
    std::string terminal_;
    std::vector<telnet_telopt_t> options_; // libtelnet keeps them as given
    telnet_t* telnet_ = nullptr;
    std::unique_ptr<ProtocolRun> ssh_; // the ssh client, for a caller on SSH
    std::string screen_;
    size_t read_up_to_ = 0;
    bool closed_ = false;

    Transfer transfer_ = Transfer::none;
    std::unique_ptr<ProtocolRun> run_;
    std::string protocol_seen_;  // what the program said, for its end
    std::string for_program_;    // the board's bytes the program has not had yet
    bool protocol_over_ = false; // the last protocol byte went to the program

    std::optional<Hold> hold_;
    bool holding_ = false;
    std::string held_;        // the board's bytes from the hold on
    std::string stream_tail_; // the end of the board's stream so far, for a header across reads
    size_t stream_seen_ = 0;
    HangUp hang_up_;
    size_t to_program_ = 0;
};

} // namespace board
