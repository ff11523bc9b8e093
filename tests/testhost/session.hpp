#pragma once
// One caller's instance of the real plug-in, driven as a board drives it:
// commands and answers always arrive in calls of their own.

#include "command.hpp"
#include "engine/plug_instance.hpp"
#include "fixture_board.hpp"
#include "plugin_library.hpp"
#include "test_host.hpp"

namespace testhost {

class Session {
  public:
    explicit Session(Handle handle = Handle{}, const FixtureBoard* board = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Caller& caller() { return TestHost::Get().CallerOf(handle_); }
    Handle handle() const { return handle_; }

    int16_t Create(); // PLUGTYPE
    int16_t Process();
    int16_t Send(const Command& command);
    void Deliver(const Answer& answer);

    // Answers the query the instance made from the board; false when none.
    bool AnswerPending();

    // Steps the instance and answers its queries from the board until it
    // waits for a command.
    void Run(int maxSteps = 100000);

    // The instance's record, as the host keeps it.
    keyword::TPlugInstance& Record();

  private:
    Handle handle_;
    const FixtureBoard* board_;
    bool created_ = false;
};

} // namespace testhost
