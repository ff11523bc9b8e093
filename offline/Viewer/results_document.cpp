#include "results_document.hpp"

#include "caller_messages.hpp"
#include "files/results_file.hpp"
#include "regular_file.hpp"
#include "side_by_side.hpp"

#include <algorithm>
#include <future>
#include <new>
#include <system_error>
#include <vector>

namespace lorimax {

namespace {

struct TaggedFile {
    std::uint32_t file = 0;
    std::uint32_t firstEntry = 0;
};

// The files whose id is in the tag list, in display order. Looking up every file takes longer
// than anything else that follows the read, so a large tree is looked up in parts side by side.
std::vector<TaggedFile> FindTaggedFiles(const ResultsTree& tree, const TagsById& entries) {
    constexpr std::size_t kPartFiles = 100000;
    constexpr unsigned kMostParts = 8;
    const std::uint32_t files = tree.FileCount();
    const unsigned count = PartsFor(files, kPartFiles, kMostParts);
    const std::uint32_t step = (files + count - 1) / count;
    std::vector<std::vector<TaggedFile>> parts(count);
    RunSideBySide(count, [&](unsigned part) {
        const std::uint32_t end = std::min(files, (part + 1) * step);
        for (std::uint32_t file = part * step; file < end; ++file) {
            const std::uint32_t entry = entries.FirstEntry(tree.Tag(file).FileId);
            if (entry != TagsById::kNone) {
                parts[part].push_back({file, entry});
            }
        }
    });
    std::vector<TaggedFile> found;
    for (const auto& part : parts) {
        found.insert(found.end(), part.begin(), part.end());
    }
    return found;
}

// A results file is split into parts of at least this many bytes to be read side by side.
constexpr std::size_t kPartBytes = std::size_t{4} << 20;
constexpr unsigned kMostParts = 8;

// The items of one part of a results file, their texts where they lie in its bytes.
struct PartItems {
    struct Item {
        const char* text = nullptr;
        std::int32_t fileId = 0;
        std::uint8_t length = 0;
        offline::ItemKind kind = offline::ItemKind::Conference;
    };
    std::vector<Item> items;
    std::optional<offline::ReadError> error;
    std::size_t lines = 0;
};

PartItems ReadPart(const offline::ResultsPart& part, const offline::ResultsReader& whole) {
    // A results file takes some 70 bytes a file; a part of shorter lines grows once more.
    constexpr std::size_t kTypicalItemBytes = 48;
    PartItems read;
    read.items.reserve(part.bytes.size() / kTypicalItemBytes);
    offline::ResultsReader reader(part, whole);
    offline::ResultsItemView item;
    while (reader.Next(item)) {
        // Texts are at most 255 bytes long.
        read.items.push_back({item.text.data(), item.fileId,
                              static_cast<std::uint8_t>(item.text.size()), item.kind});
    }
    read.error = reader.Error();
    read.lines = reader.LineCount();
    return read;
}

} // namespace

void ResultsDocument::WipeOutline() {
    ResultsTree::Rebuild rebuild(tree_);
    tree_.Clear();
    tagList_.clear();
    taggedCount_ = 0;
    shownTaggedCount_ = 0;
    unsaved_ = false;
}

ResultsDocument::LoadOutcome
ResultsDocument::LoadResults(const std::filesystem::path& resultsFile) {
    LoadOutcome outcome;
    ResultsTree::Rebuild rebuild(tree_);
    WipeOutline();
    tagPlace_ = {};
    std::error_code noFolder;
    std::filesystem::path results = std::filesystem::absolute(resultsFile, noFolder);
    if (noFolder) {
        results = resultsFile;
    }
    try {
        std::future<TagListRead> tags;
        outcome.error = ReadResults(results, tags);
        if (!outcome.error) {
            outcome.error = TakeTags(tags.get(), outcome.matchedFiles);
        }
    } catch (const std::bad_alloc&) {
        WipeOutline();
        outcome.matchedFiles.clear();
        outcome.error = FileFaultText(FileRole::Results, results, FileFault::OutOfMemory, 0);
    }
    return outcome;
}

std::optional<std::string> ResultsDocument::ReadResults(const std::filesystem::path& resultsFile,
                                                        std::future<TagListRead>& tags) {
    FileRead read = ReadRegularFile(resultsFile, kMaxResultsBytes);
    if (read.fault) {
        return FileFaultText(FileRole::Results, resultsFile, *read.fault, read.errorNumber);
    }
    tree_.ReserveFor(read.bytes.size);
    // The whole file in one block that the tree keeps, so that no text is copied.
    const bool failed = read.bytes.failed;
    tree_.KeepResultsBytes(std::move(read.bytes));
    offline::ResultsReader reader(tree_.ResultsBytes(), failed, offline::ResultsReading::Travelled);
    systemName_ = reader.SystemName();
    const auto place = TagPlaceFor(reader.TagFolder(), resultsFile);
    if (!place) {
        return FolderLineTooLongText(resultsFile);
    }
    tagPlace_ = *place;
    // The tag file is read while the results are; a thread that cannot be had leaves it to
    // tags.get().
    tags = std::async(std::launch::async | std::launch::deferred, ReadTagList, tagPlace_.file);
    if (reader.Error()) {
        return ReadErrorText(resultsFile, *reader.Error());
    }
    // Splitting the lines takes most of the load, so the parts of a large file are read side by
    // side; their items then go into the tree in order, up to the first error.
    const std::vector<offline::ResultsPart> parts =
        reader.SplitRest(PartsFor(tree_.ResultsBytes().size(), kPartBytes, kMostParts));
    std::vector<PartItems> items(parts.size());
    RunSideBySide(static_cast<unsigned>(parts.size()),
                  [&](unsigned part) { items[part] = ReadPart(parts[part], reader); });
    std::size_t linesBefore = reader.LineCount();
    for (const PartItems& part : items) {
        for (const PartItems::Item& item : part.items) {
            const std::string_view text(item.text, item.length);
            bool added = false;
            switch (item.kind) {
            case offline::ItemKind::Conference:
                added = tree_.AddConference(text);
                break;
            case offline::ItemKind::Library:
                added = tree_.AddLibrary(text);
                break;
            case offline::ItemKind::File:
                added = tree_.AddFile(text, item.fileId);
                break;
            }
            if (!added) {
                return TooManyItemsText(resultsFile);
            }
        }
        if (part.error) {
            offline::ReadError error = *part.error;
            error.line += linesBefore;
            return ReadErrorText(resultsFile, error);
        }
        linesBefore += part.lines;
    }
    return std::nullopt;
}

std::optional<std::string> ResultsDocument::TakeTags(TagListRead tags,
                                                     std::vector<std::uint32_t>& matchedFiles) {
    tagList_ = std::move(tags.pairs);
    taggedCount_ = static_cast<std::int32_t>(tagList_.size());
    if (!tags.byId) {
        return tags.error;
    }
    // Files are stored in display order, so the first one of an id takes its entries, each of
    // them a status line in the order of the tag list.
    TagsById& entries = *tags.byId;
    tree_.ReserveStatusLines(tagList_.size());
    const std::vector<TaggedFile> tagged = FindTaggedFiles(tree_, entries);
    for (std::size_t at = 0; at < tagged.size(); ++at) {
        // The files lie far apart in the tree; asking for one a little ahead lets the wait for
        // memory overlap with the work on this one.
        constexpr std::size_t kAhead = 16;
        if (at + kAhead < tagged.size()) {
            __builtin_prefetch(&tree_.Tag(tagged[at + kAhead].file), 1);
        }
        const TaggedFile& found = tagged[at];
        if (!entries.Take(found.firstEntry)) {
            continue;
        }
        matchedFiles.push_back(found.file);
        TFileTag& fileTag = tree_.Tag(found.file);
        fileTag.Tagged = true;
        for (auto entry = found.firstEntry; entry != TagsById::kNone; entry = entries.Next(entry)) {
            const std::int16_t status = tagList_[entry].status;
            fileTag.Status = status;
            const auto own =
                tags.ownTexts.empty() ? tags.ownTexts.end() : tags.ownTexts.find(entry);
            tree_.AddStatusLine(found.file, status,
                                own == tags.ownTexts.end()
                                    ? std::nullopt
                                    : std::optional<std::string>(std::move(own->second)));
            ++shownTaggedCount_;
        }
    }
    return tags.error;
}

ResultsDocument::TagChange ResultsDocument::ToggleTag(std::size_t number) {
    const auto item = tree_.ItemAt(number);
    if (!item || item->level != Level::File) {
        return {};
    }
    TFileTag& tag = tree_.Tag(item->index);
    unsaved_ = true;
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

std::optional<std::string> ResultsDocument::SaveTags(std::int32_t flags) {
    // Only a regular file is replaced; a folder, link to a device or pipe under the name stays.
    std::error_code missing;
    const auto kind = std::filesystem::status(tagPlace_.file, missing).type();
    if (!missing && kind != std::filesystem::file_type::regular) {
        return TagFileNotAFileText(tagPlace_.file);
    }
    if (const auto error = offline::SaveTagFile(tagPlace_.file, flags, tagList_)) {
        return SaveFailedText(tagPlace_.file, *error);
    }
    unsaved_ = false;
    return std::nullopt;
}

} // namespace lorimax
