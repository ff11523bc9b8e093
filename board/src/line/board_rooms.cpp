#include "line/board_rooms.hpp"

#include "errors/board_error.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace board {

struct BoardRooms::Room {
    // A room's board and run are made, used and let go on its own thread:
    // the plug-in calls back the services of the thread that called it.
    std::unique_ptr<BoardSite> site; // none in the loop's own room
    std::unique_ptr<BoardRun> run;
    size_t calls = 0; // the loop's alone
    std::mutex mutex;
    std::condition_variable posted;
    std::condition_variable answered;
    // Guarded by mutex: the loop's asks, in the order asked, go ahead of
    // the turns, in the order posted.
    std::deque<std::function<void()>> asks;
    std::deque<std::function<void()>> turns;
    bool stopping = false;
    // While an ask waits, the turn running ends after its plug-in's call.
    std::atomic<bool> asked = false;
    // The calls let go: asked by the loop, and done.
    uint64_t releases_asked = 0; // the loop's alone
    std::atomic<uint64_t> releases_done = 0;
    std::thread thread; // none in the loop's own room

    ~Room() {
        if (thread.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            posted.notify_one();
            thread.join();
        }
    }
};

BoardRooms::BoardRooms(BoardSite& site, const plugin_loader::PluginLibrary& plugin, size_t threads,
                       std::chrono::microseconds slice, size_t calls)
    : slice_(slice), calls_(calls) {
    wakeup_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeup_ < 0) {
        throw BoardError(std::string("the board cannot wait for its lines' turns: ") +
                         std::strerror(errno));
    }
    try {
        if (threads == 0) {
            auto& room = *rooms_.emplace_back(std::make_unique<Room>());
            room.run = std::make_unique<BoardRun>(site, plugin);
        }
        // One room after another, so that no room reads the environment
        // while the next one sets the plug-in's settings folder in it.
        for (size_t i = 0; i < threads; ++i) {
            Room& room = *rooms_.emplace_back(std::make_unique<Room>());
            room.thread = std::thread([&room] { work(room); });
            in_room(room, [&room, &site, &plugin] {
                room.site = std::make_unique<BoardSite>(site.paths().root, site.clock());
                room.site->database().set_lock_wait(site.database().lock_wait());
                room.run = std::make_unique<BoardRun>(*room.site, plugin);
            });
        }
    } catch (...) {
        rooms_.clear();
        ::close(wakeup_);
        throw;
    }
}

BoardRooms::~BoardRooms() {
    rooms_.clear();
    ::close(wakeup_);
}

void BoardRooms::work(Room& room) {
    while (true) {
        std::function<void()> next;
        {
            std::unique_lock lock(room.mutex);
            room.posted.wait(lock, [&room] {
                return room.stopping || !room.asks.empty() || !room.turns.empty();
            });
            auto& queue = room.asks.empty() ? room.turns : room.asks;
            if (queue.empty()) {
                break;
            }
            next = std::move(queue.front());
            queue.pop_front();
            room.asked = !room.asks.empty();
        }
        next();
    }
    room.run.reset();
    room.site.reset();
}

// Never behind a turn of its own line: the loop asks nothing of a line
// whose turn is out.
void BoardRooms::ask(Room& room, std::function<void()> work) {
    {
        std::lock_guard lock(room.mutex);
        room.asks.push_back(std::move(work));
        room.asked = true;
    }
    room.posted.notify_one();
}

void BoardRooms::in_room(Room& room, const std::function<void()>& work) {
    if (!room.thread.joinable()) {
        work();
        return;
    }
    bool done = false;
    std::exception_ptr thrown;
    ask(room, [&] {
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
        {
            std::lock_guard answer(room.mutex);
            done = true;
        }
        room.answered.notify_all();
    });
    std::unique_lock lock(room.mutex);
    room.answered.wait(lock, [&done] { return done; });
    if (thrown) {
        std::rethrow_exception(thrown);
    }
}

BoardRooms::Room& BoardRooms::room_of(const CallerSession& session) {
    return *room_of_.at(&session);
}

CallerSession& BoardRooms::add_caller(const CallerRow& caller, const std::string& start_parameter,
                                      Dialogue& dialogue, Courier* courier) {
    // Behind the caller's last call when that is still being let go, so
    // that its session lock is free; else in the room with the fewest calls.
    Room* chosen = nullptr;
    if (auto last = releasing_.find(caller.id); last != releasing_.end()) {
        if (last->second.room->releases_done < last->second.number) {
            chosen = last->second.room;
        }
        releasing_.erase(last);
    }
    if (chosen == nullptr) {
        chosen = std::min_element(rooms_.begin(), rooms_.end(), [](const auto& a, const auto& b) {
                     return a->calls < b->calls;
                 })->get();
    }
    Room& room = *chosen;
    CallerSession* session = nullptr;
    in_room(room,
            [&] { session = &room.run->add_caller(caller, start_parameter, dialogue, courier); });
    room_of_[session] = &room;
    ++room.calls;
    return *session;
}

void BoardRooms::hang_up(CallerSession& session) {
    in_room(room_of(session), [&session] { session.hang_up(); });
}

// The loop does not wait: the call has ended and its line is not touched
// as it goes.
void BoardRooms::release(const CallerSession& session) {
    Room& room = room_of(session);
    room_of_.erase(&session);
    --room.calls;
    if (!room.thread.joinable()) {
        room.run->release(session);
        return;
    }
    releasing_[session.line().caller.id] = {&room, ++room.releases_asked};
    std::erase_if(releasing_,
                  [](const auto& r) { return r.second.room->releases_done >= r.second.number; });
    ask(room, [this, &room, &session] {
        try {
            room.run->release(session);
        } catch (...) {
            finish(nullptr, std::current_exception());
        }
        ++room.releases_done;
    });
}

void BoardRooms::turn(Room& room, CallerSession& session) {
    std::exception_ptr thrown;
    try {
        room.run->take_turn(session, slice_, calls_, &room.asked);
    } catch (...) {
        thrown = std::current_exception();
    }
    finish(&session, thrown);
}

void BoardRooms::finish(CallerSession* session, std::exception_ptr thrown) {
    {
        std::lock_guard lock(mutex_);
        finished_.push_back({session, std::move(thrown)});
    }
    uint64_t one = 1;
    while (::write(wakeup_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void BoardRooms::post_turn(CallerSession& session) {
    Room& room = room_of(session);
    if (!room.thread.joinable()) {
        turn(room, session);
        return;
    }
    {
        std::lock_guard lock(room.mutex);
        room.turns.push_back([this, &room, &session] { turn(room, session); });
    }
    room.posted.notify_one();
}

std::vector<CallerSession*> BoardRooms::finished() {
    uint64_t count = 0;
    while (::read(wakeup_, &count, sizeof count) < 0 && errno == EINTR) {
    }
    std::vector<Finished> taken;
    {
        std::lock_guard lock(mutex_);
        taken = std::exchange(finished_, {});
    }
    std::vector<CallerSession*> sessions;
    for (const Finished& f : taken) {
        if (f.thrown) {
            std::rethrow_exception(f.thrown);
        }
        sessions.push_back(f.session);
    }
    return sessions;
}

} // namespace board
