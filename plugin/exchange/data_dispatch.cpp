#include "base/services.hpp"
#include "engine/state_table.hpp"
#include "exchange/dispatch.hpp"

namespace keyword {
namespace {

// The host's bracket around a delivery, closed on every way out, an
// exhausted heap included.
class DataBracket {
  public:
    explicit DataBracket(THostHandle h) : h_(h) { host::BeginData(h_); }
    ~DataBracket() { host::EndData(h_); }
    DataBracket(const DataBracket&) = delete;
    DataBracket& operator=(const DataBracket&) = delete;

  private:
    THostHandle h_;
};

} // namespace

int16_t DeliverData(THostHandle h, const void* answer) {
    DataBracket bracket(h);
    TPlugInstance* in = FindInstance(h);
    // An answer to a query of before a command moved the instance is never
    // read as the data of the state it is in now.
    if (!in || !in->Queries.AnswerIsCurrent()) {
        return 0;
    }
    // A state that waits for no answer drops a late one and stays as it is.
    AnswerFn take = HandlersOf(in->State).answer;
    if (take) {
        in->Waiting = take(h, *in, answer).waits ? 1 : 0;
    }
    return 0;
}

} // namespace keyword
