#pragma once
// The telnet side of a caller's connection (libtelnet): the options the board
// asks for (it echoes and suppresses go-ahead for the dialogue, learns the
// window size, switches to binary for transfers), the caller's bytes without
// the protocol's commands, and the board's bytes with byte 255 doubled. It
// asks the terminal's type too, which tells how it shows 8-bit characters.

#include <cstddef>
#include <memory>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace board {

class TelnetListener {
  public:
    virtual ~TelnetListener() = default;
    // Bytes the caller sent, commands taken out.
    virtual void caller_sent(std::string_view bytes) = 0;
    // Bytes for the socket.
    virtual void to_socket(std::string_view bytes) = 0;
    // The caller's window, in characters (NAWS).
    virtual void window_size(int columns, int rows) = 0;
    // The name the caller's terminal gives itself (TTYPE), as sent.
    virtual void terminal_type(std::string_view name) = 0;
};

class TelnetChannel {
  public:
    explicit TelnetChannel(TelnetListener& listener);
    ~TelnetChannel();
    TelnetChannel(const TelnetChannel&) = delete;
    TelnetChannel& operator=(const TelnetChannel&) = delete;

    // The board's first words in the protocol: the options it wants.
    void open();
    void received(std::string_view bytes);
    void send(std::string_view bytes);
    // Binary both ways for a transfer, and back.
    void binary(bool on);
    // The caller's side broke the protocol beyond repair.
    bool broken() const { return broken_; }

  private:
    static void event(telnet_t* telnet, telnet_event_t* event, void* self);
    void on_event(const telnet_event_t& event);

    TelnetListener& listener_;
    telnet_t* telnet_;
    bool broken_ = false;
};

} // namespace board
