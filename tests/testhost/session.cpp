/*
 * Drives the plug-in's entry points for one handle and feeds it answers from an optional board.
 * The instance calls back into the shared TestHost, which holds its query until AnswerPending
 * takes it and delivers the answer in a separate call.
 */
#include "session.hpp"

#include <stdexcept>

namespace testhost {

Session::Session(Handle handle, const FixtureBoard* board) : handle_(handle), board_(board) {}

Session::~Session() {
    if (created_) {
        LoadedPlugin().entry().destroy(handle_.h1, handle_.h2);
    }
}

int16_t Session::Create() {
    char name[14];
    // Set before the call, so the destructor calls destroy even when the type entry reports a
    // failure.
    created_ = true;
    return LoadedPlugin().entry().type(handle_.h1, handle_.h2, name);
}

int16_t Session::Process() {
    return LoadedPlugin().entry().process(handle_.h1, handle_.h2);
}

int16_t Session::Send(const Command& command) {
    return LoadedPlugin().entry().command(handle_.h1, handle_.h2, command.Bytes(), 0);
}

void Session::Deliver(const Answer& answer) {
    LoadedPlugin().entry().data(handle_.h1, handle_.h2, 0, answer ? answer->data() : nullptr);
}

bool Session::AnswerPending() {
    auto query = TestHost::Get().TakeQuery(handle_);
    if (!query) {
        return false;
    }
    // Without a board the query still gets a reply, with a null data pointer.
    Deliver(board_ ? board_->AnswerTo(*query) : std::nullopt);
    return true;
}

void Session::Run(int maxSteps) {
    for (int step = 0; step < maxSteps; ++step) {
        Process();
        // Queries are answered before the waiting flag counts, so Run returns only with none
        // outstanding.
        if (!AnswerPending() && Record().Waiting == 1) {
            return;
        }
    }
    throw std::runtime_error("the instance never came to wait");
}

keyword::TPlugInstance& Session::Record() {
    return *static_cast<keyword::TPlugInstance*>(TestHost::Get().Record(handle_));
}

} // namespace testhost
