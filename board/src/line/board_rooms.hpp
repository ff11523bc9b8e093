#pragma once
// The board's runs beside the server's loop: a few rooms, each a thread of
// its own with its own connection to the board's database and its own board
// run, the plug-in's calls and the board's answers to them, the results file
// and the copies into a caller's folder. Every call lives in one room; the
// loop posts a call's turn there and meanwhile leaves its line alone, and
// the finished turns come back to it through a descriptor in its poll. What
// else the loop does with a call it asks of the room, ahead of the turns
// posted there: starting it and hanging it up it waits for, at most one
// plug-in call of the turn the room is running, which then ends; letting
// it go it does not. With no threads there is one room, the loop's own: each
// turn runs at once when posted, its end taken in the loop's next turn as
// ever.

#include "session/board_run.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <plugin_loader/plugin_library.hpp>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace board {

class BoardRooms {
  public:
    // `threads` rooms, each opening the board in `site` again for itself;
    // throws BoardError when a room cannot.
    BoardRooms(BoardSite& site, const plugin_loader::PluginLibrary& plugin, size_t threads,
               std::chrono::microseconds slice, size_t calls);
    ~BoardRooms();
    BoardRooms(const BoardRooms&) = delete;
    BoardRooms& operator=(const BoardRooms&) = delete;

    // A call in the room with the fewest calls, for the caller as the loop
    // read it at the login: the room need not read the caller again, nor
    // hold the caller's row in its own cache of the board; throws
    // BoardError as the board run does.
    CallerSession& add_caller(const CallerRow& caller, const std::string& start_parameter,
                              Dialogue& dialogue, Courier* courier);
    // The line dropped: the call ends where it stands.
    void hang_up(CallerSession& session);
    // Lets go of an ended call in its room; the loop does not wait for it.
    void release(const CallerSession& session);

    // The call's turn in its room. Until it comes back from finished(), the
    // call's line, its dialogue and its courier are the room's.
    void post_turn(CallerSession& session);
    // Readable while finished turns wait, for the loop's poll.
    int fd() const { return wakeup_; }
    // The turns finished so far; throws again what a turn threw beyond the
    // board's own failures, which end the call alone.
    std::vector<CallerSession*> finished();

  private:
    struct Room;
    struct Finished {
        CallerSession* session;
        std::exception_ptr thrown;
    };

    Room& room_of(const CallerSession& session);
    // The loop's ask of the room, ahead of its turns.
    static void ask(Room& room, std::function<void()> work);
    // Runs the work in the room and waits for it; throws again what it threw.
    static void in_room(Room& room, const std::function<void()>& work);
    void turn(Room& room, CallerSession& session);
    // A turn's end, or what a call threw as it was let go (no session).
    void finish(CallerSession* session, std::exception_ptr thrown);
    static void work(Room& room);

    std::chrono::microseconds slice_;
    size_t calls_;
    int wakeup_ = -1;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::unordered_map<const CallerSession*, Room*> room_of_; // the loop's alone
    // The callers whose last call a room is letting go, by caller: the room
    // and the number of that release in it. The loop's alone.
    struct Releasing {
        Room* room;
        uint64_t number;
    };
    std::unordered_map<int64_t, Releasing> releasing_;
    std::mutex mutex_;
    std::vector<Finished> finished_; // guarded by mutex_
};

} // namespace board
