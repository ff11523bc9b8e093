#pragma once
// A "-T" call: the caller's tag file, relayed to the plug-in file by file,
// and the statuses the plug-in answers, gathered for the journal. The tag
// file itself is written once, at the end of the run (session/books.hpp).

#include <cstdint>
#include <files/tag_file.hpp>
#include <keyword/record_codec.hpp>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace board {

using keyword::RequestRecord;

// Whether a tag file is deleted at the end of a run: when the caller asked
// for that and every file in it is downloaded.
bool due_for_deletion(const offline::TagFile& tags);

class TagRelay {
  public:
    // The tag file as read, with the statuses the journal kept for it since
    // it was last written: a file charged in an interrupted run is relayed as
    // downloaded and never charged again.
    TagRelay(offline::TagFile tags, std::span<const offline::TagPair> kept);

    int32_t flags() const { return flags_; }
    const std::vector<offline::TagPair>& pairs() const { return pairs_; }
    size_t waiting() const; // pairs that are not downloaded yet

    // cmdTaggedFile for the next file, or nothing when all have been relayed.
    // A file the tag file names twice is relayed once.
    std::optional<RequestRecord> next_command();
    // The plug-in's status for a tagged file; false when it does not belong to
    // the file last relayed.
    bool answer(int32_t file_id, int16_t status);
    // The statuses answered since they were last taken.
    size_t answers_waiting() const { return answers_.size(); }
    std::vector<offline::TagPair> take_answers() { return std::exchange(answers_, {}); }

  private:
    int32_t flags_ = 0;
    std::vector<offline::TagPair> pairs_;
    size_t next_ = 0;
    std::unordered_set<int32_t> relayed_;
    std::optional<int32_t> last_relayed_;
    std::vector<offline::TagPair> answers_;
};

} // namespace board
