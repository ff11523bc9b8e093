#pragma once

#include "files/tag_file.hpp"
#include "results_tree.hpp"
#include "tag_list_read.hpp"
#include "tag_place.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace lorimax {

// What the main window shows and keeps, without the window: the results tree, the tag list
// with its counters, and the names read from the results file. The tag list is the list of
// tags in the order of the tag file followed by the order of tagging; ids may repeat and need
// not match a file of the tree.
class ResultsDocument {
  public:
    struct LoadOutcome {
        // Why the load stopped, naming the file (and line); what was read before stays.
        std::optional<std::string> error;
        // The file items matched by the tag file, which the window opens.
        std::vector<std::uint32_t> matchedFiles;
    };

    struct TagChange {
        bool changed = false;
        bool tagged = false;
        std::uint32_t file = 0;
    };

    ResultsDocument() = default;
    ResultsDocument(const ResultsDocument&) = delete;
    ResultsDocument& operator=(const ResultsDocument&) = delete;

    ResultsTree& Tree() { return tree_; }
    const ResultsTree& Tree() const { return tree_; }

    const std::string& SystemName() const { return systemName_; }
    // The tag file of the results last opened (see TagPlaceFor).
    const std::filesystem::path& TagFile() const { return tagPlace_.file; }
    bool TagFileBesideResults() const { return tagPlace_.besideResults; }
    // Tags changed since the load or the last save.
    bool HasUnsavedTags() const { return unsaved_; }
    const std::vector<offline::TagPair>& TagList() const { return tagList_; }
    std::int32_t TaggedCount() const { return taggedCount_; }
    std::int32_t ShownTaggedCount() const { return shownTaggedCount_; }

    // Empties the tree, the tag list and both counters.
    void WipeOutline();

    // Reads a results file into the tree and then the tags of its tag file, when that file
    // exists, marking the first file item of each tagged id. Only regular files are read.
    LoadOutcome LoadResults(const std::filesystem::path& resultsFile);

    // Tags or untags the file item of that number; any other number changes nothing.
    TagChange ToggleTag(std::size_t number);

    // "<n> Files Tagged.  (<m>)"
    std::string CountText() const;

    // Writes the tag list into the tag file with the caller's two answers; the error text
    // on failure, when the tag file on disk is as it was.
    std::optional<std::string> SaveTags(std::int32_t flags);

  private:
    // Reads the results into the tree and starts reading their tag file into tags.
    std::optional<std::string> ReadResults(const std::filesystem::path& resultsFile,
                                           std::future<TagListRead>& tags);
    // Takes the tag list and marks the first file of each of its ids with all the status lines
    // of that id; the error of the tag file, if any.
    std::optional<std::string> TakeTags(TagListRead tags, std::vector<std::uint32_t>& matchedFiles);

    ResultsTree tree_;
    std::string systemName_;
    TagPlace tagPlace_;
    bool unsaved_ = false;
    std::vector<offline::TagPair> tagList_;
    std::int32_t taggedCount_ = 0;
    std::int32_t shownTaggedCount_ = 0;
};

} // namespace lorimax
