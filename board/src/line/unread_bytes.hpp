#pragma once
// A socket closed with bytes the board never read is reset, and the
// caller's side may then lose the last words the board sent it, its
// goodbye among them. Before a line's socket is closed, what waits on it is
// read and dropped (a bounded amount: a flood is the caller's own loss).

namespace board {

void drop_unread_bytes(int socket);

} // namespace board
