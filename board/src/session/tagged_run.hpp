#pragma once
// A "-T" call, the board's side of it: the caller's tag file read when the
// plug-in starts its run (asking first when the caller wanted that), its
// files relayed one by one, the statuses kept in the journal as they come,
// and the tag file written once at the end, then deleted when the caller
// asked for that and every file is downloaded.

#include "caller/dialogue.hpp"
#include "disk/folder.hpp"
#include "session/tag_relay.hpp"
#include "site/board_site.hpp"

#include <cstdint>
#include <keyword/record_codec.hpp>
#include <memory>
#include <optional>
#include <unordered_map>

namespace board {

using keyword::RequestRecord;

class TaggedRun {
  public:
    TaggedRun(BoardSite& site, int64_t caller_id, Dialogue& dialogue);

    enum class Start {
        none,      // no tag file, or one that cannot be read
        ask_first, // the tag file asks the caller first
        run,
    };
    // rqStartTagged: reads the tag file and tells the caller what is tagged.
    Start start(const Folder& home);
    // The caller put the run off when asked first.
    void put_off() { relay_.reset(); }
    bool running() const { return relay_ != nullptr; }
    // rqSettingsLoaded, rqNextTagged: cmdTaggedFile for the next file, or
    // cmdTaggedDone after the last. Nothing outside a run.
    std::optional<RequestRecord> next_command();
    // rqTaggedStatus: tells the caller and keeps the status. A file in
    // `not_sent`, taken in the same call but not sent by the board, gets the
    // status given there, whatever the plug-in says. False when the file is
    // not the one last relayed.
    bool answered(int32_t file_id, int16_t status,
                  const std::unordered_map<int32_t, int16_t>& not_sent);

    // The end of the call: the statuses go into the tag file in one rewrite,
    // which is deleted when it is due. True when a run wrote the tag file
    // and kept it.
    bool end(const Folder& home);

  private:
    BoardSite& site_;
    int64_t caller_id_;
    Dialogue& dialogue_;
    // From the start of a run until the call ends; held apart, as most calls
    // have no run.
    std::unique_ptr<TagRelay> relay_;
};

} // namespace board
