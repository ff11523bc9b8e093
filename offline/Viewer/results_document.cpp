#include "results_document.hpp"

#include "files/file_bytes.hpp"
#include "files/integer_text.hpp"
#include "files/io_error.hpp"
#include "files/results_file.hpp"
#include "files/tag_status.hpp"

#include <algorithm>
#include <bit>
#include <fstream>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace lorimax {

namespace {
constexpr std::uint32_t kNoFile = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view kTooManyItems = "Too many items in the results file";
// The first file item of each id of the tag file, in an open-addressed table: the scan looks up
// every file of the tree, a million for large results. Ids of the tag file are never negative,
// so -1 marks a free place.
class FirstFileOfId {
  public:
    explicit FirstFileOfId(const std::vector<offline::TagPair>& tags)
        : places_(std::bit_ceil(std::max<std::size_t>(16, tags.size() * 2)), Place{}),
          shift_(64 - std::countr_zero(places_.size())) {
        for (const auto& tag : tags) {
            Place& place = PlaceOf(tag.id);
            place.id = tag.id;
        }
    }

    // The entry of a tagged id, or nothing when the id is not in the tag file.
    std::uint32_t* Find(std::int32_t id) {
        Place& place = PlaceOf(id);
        return place.id == id ? &place.file : nullptr;
    }

  private:
    struct Place {
        std::int32_t id = -1;
        std::uint32_t file = kNoFile;
    };

    Place& PlaceOf(std::int32_t id) {
        const std::uint64_t hash = static_cast<std::uint32_t>(id) * 0x9E3779B97F4A7C15ull;
        std::size_t at = static_cast<std::size_t>(hash >> shift_);
        while (places_[at].id != -1 && places_[at].id != id) {
            at = (at + 1) & (places_.size() - 1);
        }
        return places_[at];
    }

    std::vector<Place> places_;
    int shift_;
};

} // namespace

std::filesystem::path LocalPath(const std::string& name) {
    if constexpr (std::filesystem::path::preferred_separator == '\\') {
        return std::filesystem::path(name);
    } else {
        std::string local = name;
        std::replace(local.begin(), local.end(), '\\', '/');
        return std::filesystem::path(local);
    }
}

void ResultsDocument::WipeOutline() {
    ResultsTree::Rebuild rebuild(tree_);
    tree_.Clear();
    tagList_.clear();
    taggedCount_ = 0;
    shownTaggedCount_ = 0;
}

ResultsDocument::LoadOutcome
ResultsDocument::LoadResults(const std::filesystem::path& resultsFile) {
    LoadOutcome outcome;
    ResultsTree::Rebuild rebuild(tree_);
    WipeOutline();
    outcome.error = ReadResults(resultsFile);
    if (outcome.error) {
        return outcome;
    }
    taggedCount_ = 0;
    shownTaggedCount_ = 0;
    std::error_code ignored;
    if (std::filesystem::exists(LocalPath(tagFileName_), ignored)) {
        outcome.error = LoadTags(outcome.matchedFiles);
    }
    return outcome;
}

std::optional<std::string> ResultsDocument::ReadResults(const std::filesystem::path& resultsFile) {
    std::ifstream file;
    if (auto error = offline::OpenForReading(resultsFile, file)) {
        return error;
    }
    std::error_code unknownSize;
    auto size = static_cast<std::size_t>(std::filesystem::file_size(resultsFile, unknownSize));
    if (unknownSize) {
        size = 0;
    }
    tree_.ReserveFor(size);
    // The whole file in one block that the tree keeps, so that no text is copied; the file
    // itself is released before the items are read.
    offline::FileBytes bytes = offline::ReadAllBytes(file, size);
    file.close();
    const bool failed = bytes.failed;
    tree_.KeepResultsBytes(std::move(bytes));
    offline::ResultsReader reader(tree_.ResultsBytes(), failed);
    systemName_ = reader.SystemName();
    tagFileName_ = reader.TagFileName();
    offline::ResultsItemView item;
    while (reader.Next(item)) {
        bool added = false;
        switch (item.kind) {
        case offline::ItemKind::Conference:
            added = tree_.AddConference(item.text);
            break;
        case offline::ItemKind::Library:
            added = tree_.AddLibrary(item.text);
            break;
        case offline::ItemKind::File:
            added = tree_.AddFile(item.text, item.fileId);
            break;
        }
        if (!added) {
            return std::string(kTooManyItems);
        }
    }
    if (reader.Error()) {
        return reader.Error()->message;
    }
    return std::nullopt;
}

std::optional<std::string> ResultsDocument::LoadTags(std::vector<std::uint32_t>& matchedFiles) {
    std::ifstream file;
    if (auto error = offline::OpenForReading(LocalPath(tagFileName_), file)) {
        return error;
    }
    // A status without a text shows its line as read, or its number when the
    // pair had no status line of its own; only those texts are kept.
    std::unordered_map<std::size_t, std::string> ownTexts;
    offline::TagFileReader reader(file);
    offline::TagPair pair;
    while (reader.Next(pair)) {
        if (offline::TagStatusText(pair.status).empty()) {
            ownTexts.emplace(tagList_.size(), reader.StatusLine()
                                                  ? *reader.StatusLine()
                                                  : offline::IntegerText(pair.status));
        }
        tagList_.push_back(pair);
    }

    // Files are stored in display order, so the first one seen of an id is the one matched.
    FirstFileOfId firstFile(tagList_);
    if (!tagList_.empty()) {
        for (std::uint32_t index = 0; index < tree_.FileCount(); ++index) {
            std::uint32_t* match = firstFile.Find(tree_.Tag(index).FileId);
            if (match != nullptr && *match == kNoFile) {
                *match = index;
            }
        }
    }

    for (std::size_t entry = 0; entry < tagList_.size(); ++entry) {
        const offline::TagPair& tag = tagList_[entry];
        ++taggedCount_;
        const std::uint32_t index = *firstFile.Find(tag.id);
        if (index == kNoFile) {
            continue;
        }
        TFileTag& fileTag = tree_.Tag(index);
        fileTag.Tagged = true;
        fileTag.Status = tag.status;
        const auto own = ownTexts.find(entry);
        tree_.AddStatusLine(index, tag.status,
                            own == ownTexts.end() ? std::nullopt
                                                  : std::optional<std::string>(own->second));
        ++shownTaggedCount_;
        matchedFiles.push_back(index);
    }
    if (reader.Failed()) {
        return offline::StreamFailureText();
    }
    return std::nullopt;
}

ResultsDocument::TagChange ResultsDocument::ToggleTag(std::size_t number) {
    const auto item = tree_.ItemAt(number);
    if (!item || item->level != Level::File) {
        return {};
    }
    TFileTag& tag = tree_.Tag(item->index);
    tag.Tagged = !tag.Tagged;
    tag.Status = 0;
    if (tag.Tagged) {
        tree_.AddStatusLine(item->index, 0);
        ++taggedCount_;
        ++shownTaggedCount_;
        tagList_.push_back(offline::TagPair{tag.FileId, 0});
    } else {
        tree_.RemoveFirstStatusLine(item->index);
        --taggedCount_;
        --shownTaggedCount_;
        const auto entry = std::find_if(tagList_.begin(), tagList_.end(),
                                        [&](const auto& pair) { return pair.id == tag.FileId; });
        if (entry != tagList_.end()) {
            tagList_.erase(entry);
        }
    }
    return {true, tag.Tagged, item->index};
}

std::string ResultsDocument::CountText() const {
    return std::to_string(taggedCount_) + " File" + (taggedCount_ != 1 ? "s " : " ") +
           "Tagged.  (" + std::to_string(shownTaggedCount_) + ")";
}

std::optional<std::string> ResultsDocument::SaveTags(std::int32_t flags) const {
    return offline::SaveTagFile(LocalPath(tagFileName_), flags, tagList_);
}

} // namespace lorimax
