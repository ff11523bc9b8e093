#pragma once
// A "-T" call: the caller's tag file, relayed to the plug-in pair by pair,
// each status it answers written back into the tag file.

#include <cstdint>
#include <files/tag_file.hpp>
#include <filesystem>
#include <keyword/record_codec.hpp>
#include <optional>
#include <vector>

namespace board {

using keyword::RequestRecord;

class TagRelay {
  public:
    explicit TagRelay(std::filesystem::path tag_file);

    // Reads the tag file; false when the caller has none. Throws BoardError
    // with the reason when it is there but cannot be read.
    bool load();

    int32_t flags() const { return flags_; }
    const std::vector<offline::TagPair>& pairs() const { return pairs_; }
    size_t waiting() const; // pairs that are not downloaded yet

    // The command for the next pair, or nothing when all have been relayed.
    std::optional<RequestRecord> next_command();
    // The plug-in's status for a tagged file; false when it does not belong to
    // the pair last relayed.
    bool answer(int32_t file_id, int16_t status);

    // Writes the statuses back; throws BoardError with the reason when the
    // tag file cannot be replaced.
    void save() const;
    // At the end of the call: deletes the tag file when the caller asked for
    // that and every file was downloaded. True when it was deleted.
    bool delete_if_done() const;

  private:
    std::filesystem::path file_;
    int32_t flags_ = 0;
    std::vector<offline::TagPair> pairs_;
    size_t relayed_ = 0;
};

} // namespace board
