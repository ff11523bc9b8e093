#pragma once
// A "-T" call, the board's side of it: the caller's tag file read when the
// plug-in starts its run (asking first when the caller wanted that), its
// pairs relayed one by one, each status written back, and the tag file
// deleted at the end when the caller asked for that and every file is
// downloaded.

#include "caller/dialogue.hpp"
#include "session/tag_relay.hpp"

#include <cstdint>
#include <filesystem>
#include <keyword/record_codec.hpp>
#include <optional>
#include <vector>

namespace board {

using keyword::RequestRecord;

class TaggedRun {
  public:
    TaggedRun(std::filesystem::path tag_file, Dialogue& dialogue);

    enum class Start {
        none,      // no tag file, or one that cannot be read
        ask_first, // the tag file asks the caller first
        run,
    };
    // rqStartTagged: reads the tag file and tells the caller what is tagged.
    Start start();
    // The caller put the run off when asked first.
    void put_off() { relay_.reset(); }
    // rqSettingsLoaded, rqNextTagged: cmdTaggedFile for the next pair, or
    // cmdTaggedDone after the last. Nothing outside a run.
    std::optional<RequestRecord> next_command();
    // rqTaggedStatus: writes the status back and tells the caller. A file in
    // `not_sent`, taken in the same call but not sent by the board, is not
    // downloaded, whatever the plug-in says. False when the file is not the
    // one last relayed.
    bool answered(int32_t file_id, int16_t status, const std::vector<int32_t>& not_sent);

    // The end of the call: deletes the tag file when it is due.
    void end();

  private:
    std::filesystem::path tag_file_;
    Dialogue& dialogue_;
    std::optional<TagRelay> relay_; // from the start of a run until the call ends
};

} // namespace board
