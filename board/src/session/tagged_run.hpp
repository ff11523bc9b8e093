#pragma once
// A "-T" call, the board's side of it: the caller's tag file read when the
// plug-in starts its run (asking first when the caller wanted that), its
// pairs relayed one by one, each status written back, and the tag file
// deleted at the end when the caller asked for that and every file is
// downloaded.

#include "caller/dialogue.hpp"
#include "session/tag_relay.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <keyword/record_codec.hpp>
#include <optional>
#include <string>
#include <vector>

namespace board {

using keyword::RequestRecord;

class TaggedRun {
  public:
    // Commands for the plug-in go to the back of `commands`.
    TaggedRun(std::filesystem::path tag_file, Dialogue& dialogue,
              std::deque<RequestRecord>& commands);

    // Acts on a request of the run: rqStartTagged, rqSettingsLoaded,
    // rqNextTagged, rqTaggedStatus or rqNotDownloaded. `not_sent` are the
    // files taken in the same call that the board could not send: they are
    // not downloaded, whatever the plug-in says. Returns the rule of the
    // boundary the plug-in broke, if it broke one.
    std::optional<std::string> on_request(const RequestRecord& r,
                                          const std::vector<int32_t>& not_sent);

    // True from the start of a run until the call ends.
    bool running() const { return relay_.has_value(); }
    // The end of the call: deletes the tag file when it is due.
    void end();

  private:
    void start();
    std::optional<std::string> relay_next();
    std::optional<std::string> answered(int32_t file_id, int16_t status);
    std::ostream& screen() { return dialogue_.screen(); }

    std::filesystem::path tag_file_;
    Dialogue& dialogue_;
    std::deque<RequestRecord>& commands_;
    std::optional<TagRelay> relay_;
};

} // namespace board
