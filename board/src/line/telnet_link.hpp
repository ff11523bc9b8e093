/*
 * Joins a socket to a TelnetChannel and a LinkListener. Bytes read from the socket go through the
 * channel, which calls back through the private TelnetListener side; what it wants sent waits in
 * outgoing_ until writable() hands it to the socket. open() must come before readable(), because
 * those callbacks use listener_ without a check. A negative socket_ marks the link as closed.
 */
#pragma once
// A caller's telnet connection: the socket and the telnet layer over it.
// The board asks for the login and password itself.

#include "line/line_link.hpp"
#include "line/telnet_channel.hpp"

#include <string>

namespace board {

class TelnetLink : public LineLink, private TelnetListener {
  public:
    // Takes the connected socket.
    explicit TelnetLink(int socket);
    ~TelnetLink() override;
    TelnetLink(const TelnetLink&) = delete;
    TelnetLink& operator=(const TelnetLink&) = delete;

    void open(LinkListener& listener) override;
    int fd() const override { return socket_; }
    bool wants_to_write() const override { return !outgoing_.empty(); }
    void readable(std::chrono::steady_clock::time_point now) override;
    void writable() override;
    void pump(std::chrono::steady_clock::time_point) override {}
    std::optional<std::chrono::steady_clock::time_point> next_timer() const override {
        return std::nullopt;
    }
    void send(std::string_view bytes) override { channel_.send(bytes); }
    void binary(bool on) override { channel_.binary(on); }
    // Counts bytes as they go on the wire, telnet's answers and doubled 255s included, so it can
    // be more than send() was given.
    size_t backlog() const override { return outgoing_.size(); }
    SocketTally tally() const override { return tally_; }
    bool overflowed() const override { return overflowed_; }
    bool closed() const override { return socket_ < 0; }
    void close() override;

  private:
    void caller_sent(std::string_view bytes) override { listener_->caller_sent(bytes); }
    void to_socket(std::string_view bytes) override;
    void window_size(int columns, int rows) override { listener_->window_size(columns, rows); }
    void terminal_type(std::string_view name) override { listener_->terminal_type(name); }

    int socket_;
    TelnetChannel channel_;
    LinkListener* listener_ = nullptr;
    std::string outgoing_; // escaped
    SocketTally tally_;
    // Set when a piece would take outgoing_ past link_output_limit; that piece is dropped whole,
    // and nothing here clears the flag.
    bool overflowed_ = false;
};

} // namespace board
