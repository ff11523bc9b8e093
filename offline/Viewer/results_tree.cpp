/*
 * Keeps conferences, libraries, files and status lines in flat vectors that refer to one another
 * by index, and numbers the items in outline order. Conferences, libraries and files are appended
 * in that order, each taking the next slot; status lines take no slot but add to the weight of
 * their file's slot. A Fenwick tree over the slots, built when a number is first needed and then
 * adjusted in place, turns items into numbers and back; appending an item discards it. Rebuild
 * brackets bulk changes, so that the observer gets one reset instead of a notice for each status
 * line.
 */
#include "results_tree.hpp"

#include "files/tag_status.hpp"

#include <algorithm>
#include <bit>
#include <functional>

namespace lorimax {

namespace {
// The largest length that fits the 8-bit length of a stored text.
constexpr std::size_t kMaxTextLength = 255;
constexpr std::uint64_t kTextPlaces = std::uint64_t{1} << 32;
} // namespace

ResultsTree::Rebuild::Rebuild(ResultsTree& tree) : tree_(tree) {
    // Rebuilds may nest: the depth makes only the outermost one notify, and while it is above zero
    // status line notices are held back too.
    if (tree_.rebuildDepth_++ == 0 && tree_.observer_ != nullptr) {
        tree_.observer_->TreeResetting();
    }
}

ResultsTree::Rebuild::~Rebuild() {
    if (--tree_.rebuildDepth_ == 0 && tree_.observer_ != nullptr) {
        tree_.observer_->TreeReset();
    }
}

// Sends no notice itself, so an observer learns of it only through a surrounding Rebuild. The
// results bytes and texts_ go together with the items, whose text positions point into both.
void ResultsTree::Clear() {
    resultsBytes_ = {};
    texts_.clear();
    conferences_.clear();
    libraries_.clear();
    files_.clear();
    fileTextLengths_.clear();
    slotCount_ = 0;
    statusLines_.clear();
    statusRuns_.clear();
    ownTexts_.clear();
    fenwick_.clear();
    itemCount_ = 0;
    numberingValid_ = false;
}

void ResultsTree::ReserveFor(std::size_t fileBytes) {
    // A file of a board's results takes some 70 bytes; results of shorter lines grow once more.
    constexpr std::size_t kTypicalFileBytes = 32;
    const std::size_t items = std::min<std::size_t>(fileBytes / kTypicalFileBytes, kMaxItems);
    files_.reserve(items);
    fileTextLengths_.reserve(items);
}

void ResultsTree::ReserveStatusLines(std::size_t count) {
    // The count is in addition to what is already held. A run is reserved for each line as well,
    // which covers the case where every line belongs to a different file.
    statusLines_.reserve(statusLines_.size() + count);
    statusRuns_.reserve(statusRuns_.size() + count);
}

// Positions form one range: first the results bytes, then texts_. A text that lies inside the
// results bytes is referred to in place, and any other is copied to texts_. With 1000 results
// bytes and 20 characters in texts_, a copied text gets position 1020, and View reads it at 20 in
// texts_. The results bytes must therefore keep their size while stored texts exist.
bool ResultsTree::Store(std::string_view text, StoredText& stored) {
    text = text.substr(0, kMaxTextLength);
    stored.length = static_cast<std::uint8_t>(text.size());
    const std::string_view bytes = resultsBytes_.View();
    // The text may come from unrelated memory, where a plain pointer comparison has no specified
    // result; std::less_equal gives a total order.
    const std::less_equal<const char*> notAfter;
    if (!text.empty() && !bytes.empty() && notAfter(bytes.data(), text.data()) &&
        notAfter(text.data() + text.size(), bytes.data() + bytes.size())) {
        stored.at = static_cast<std::uint32_t>(text.data() - bytes.data());
        return true;
    }
    const std::uint64_t at = std::uint64_t{bytes.size()} + texts_.size();
    // Positions have 32 bits, so a text that would end beyond that range is refused before
    // anything is appended.
    if (at + text.size() > kTextPlaces) {
        return false;
    }
    stored.at = static_cast<std::uint32_t>(at);
    texts_.append(text);
    return true;
}

std::string_view ResultsTree::View(const StoredText& text) const {
    const std::string_view bytes = resultsBytes_.View();
    if (text.at < bytes.size()) {
        return bytes.substr(text.at, text.length);
    }
    return std::string_view(texts_).substr(text.at - bytes.size(), text.length);
}

std::uint32_t ResultsTree::AppendSlot() {
    ++itemCount_;
    // The Fenwick tree has no place for the new slot, so the next question about numbers builds it
    // again.
    numberingValid_ = false;
    return slotCount_++;
}

bool ResultsTree::AddConference(std::string_view text) {
    StoredText stored;
    if (Full() || !Store(text, stored)) {
        return false;
    }
    // The conference starts at the library that will be added next; its libraries are then
    // consecutive, because a library always joins the last conference.
    conferences_.push_back(Conference{stored, AppendSlot(), LibraryCount(), 0});
    return true;
}

bool ResultsTree::AddLibrary(std::string_view text) {
    // A library needs a conference above it, so a placeholder is added first. It also guarantees
    // that slot 0 belongs to a conference, which ItemOfSlot relies on. If the library itself then
    // fails, the placeholder stays.
    if (conferences_.empty() && !AddConference(kNoConference)) {
        return false;
    }
    StoredText stored;
    if (Full() || !Store(text, stored)) {
        return false;
    }
    libraries_.push_back(Library{stored, AppendSlot(), ConferenceCount() - 1, FileCount(), 0});
    ++conferences_.back().libraryCount;
    return true;
}

bool ResultsTree::AddFile(std::string_view text, std::int32_t fileId) {
    // Looks at the last conference rather than at libraries_, as a new conference without
    // libraries must not have its files join the previous conference's library.
    if ((conferences_.empty() || conferences_.back().libraryCount == 0) &&
        !AddLibrary(kNoLibrary)) {
        return false;
    }
    StoredText stored;
    if (Full() || !Store(text, stored)) {
        return false;
    }
    // The slot is not stored: files join the last library right after its earlier files, so
    // FileSlot can compute it from the library's slot.
    AppendSlot();
    files_.push_back(File{TFileTag{fileId, false, 0}, kNone, stored.at});
    fileTextLengths_.push_back(stored.length);
    ++libraries_.back().fileCount;
    return true;
}

std::uint32_t ResultsTree::StatusLineCount(std::uint32_t file) const {
    const std::uint32_t run = files_[file].statusLines;
    return run == kNone ? 0 : statusRuns_[run].count;
}

const ResultsTree::StatusLine& ResultsTree::StatusLineAt(std::uint32_t file,
                                                         std::uint32_t row) const {
    // The file must have a run and the row must be below StatusLineCount; neither is checked here.
    return statusLines_[statusRuns_[files_[file].statusLines].first + row];
}

std::uint32_t ResultsTree::LibraryOf(std::uint32_t file) const {
    // The last library starting at or before the file; empty ones before it start there too.
    const auto after = std::upper_bound(
        libraries_.begin(), libraries_.end(), file,
        [](std::uint32_t wanted, const Library& library) { return wanted < library.firstFile; });
    return static_cast<std::uint32_t>(after - libraries_.begin()) - 1;
}

std::uint32_t ResultsTree::ChildCount(const std::optional<ItemRef>& item) const {
    if (!item) {
        return ConferenceCount();
    }
    switch (item->level) {
    case Level::Conference:
        return conferences_[item->index].libraryCount;
    case Level::Library:
        return libraries_[item->index].fileCount;
    case Level::File:
        return StatusLineCount(item->index);
    case Level::StatusLine:
        break;
    }
    return 0;
}

ItemRef ResultsTree::Child(const std::optional<ItemRef>& item, std::uint32_t row) const {
    if (!item) {
        return {Level::Conference, row, 0};
    }
    switch (item->level) {
    case Level::Conference:
        return {Level::Library, conferences_[item->index].firstLibrary + row, 0};
    case Level::Library:
        return {Level::File, libraries_[item->index].firstFile + row, 0};
    case Level::File:
    case Level::StatusLine:
        break;
    }
    // A status line keeps its file's index and adds its row, so finding its parent needs no
    // search.
    return {Level::StatusLine, item->index, row};
}

std::optional<ItemRef> ResultsTree::Parent(const ItemRef& item) const {
    switch (item.level) {
    case Level::Conference:
        break;
    case Level::Library:
        return ItemRef{Level::Conference, libraries_[item.index].conference, 0};
    case Level::File:
        return ItemRef{Level::Library, LibraryOf(item.index), 0};
    case Level::StatusLine:
        return ItemRef{Level::File, item.index, 0};
    }
    return std::nullopt;
}

std::uint32_t ResultsTree::Row(const ItemRef& item) const {
    switch (item.level) {
    case Level::Conference:
        return item.index;
    case Level::Library:
        // Rows count from the parent's first child: library 5 of a conference whose first library
        // is 3 has row 2.
        return item.index - conferences_[libraries_[item.index].conference].firstLibrary;
    case Level::File:
        return item.index - libraries_[LibraryOf(item.index)].firstFile;
    case Level::StatusLine:
        break;
    }
    return item.row;
}

std::string_view ResultsTree::Text(const ItemRef& item) const {
    switch (item.level) {
    case Level::Conference:
        return View(conferences_[item.index].text);
    case Level::Library:
        return View(libraries_[item.index].text);
    case Level::File:
        return View(StoredText{files_[item.index].textAt, fileTextLengths_[item.index]});
    case Level::StatusLine:
        break;
    }
    const StatusLine& line = StatusLineAt(item.index, item.row);
    // A line without a text of its own shows the standard text of its status. Views of own texts
    // should not be held across changes to the tree, which can move or empty the strings.
    return line.ownText != kNone ? std::string_view(ownTexts_[line.ownText])
                                 : offline::TagStatusText(line.status);
}

std::int16_t ResultsTree::Status(const ItemRef& statusLine) const {
    return StatusLineAt(statusLine.index, statusLine.row).status;
}

ItemRef ResultsTree::ItemOfSlot(std::uint32_t slot) const {
    // The last conference at or before the slot, then the last of its libraries likewise; a
    // slot past that library's is one of its files.
    const auto bySlot = [](std::uint32_t wanted, const auto& item) { return wanted < item.slot; };
    // Slots ascend within conferences_ and slot 0 is a conference, so there is always one to step
    // back to.
    const auto conference =
        std::upper_bound(conferences_.begin(), conferences_.end(), slot, bySlot) - 1;
    if (conference->slot == slot) {
        return {Level::Conference, static_cast<std::uint32_t>(conference - conferences_.begin()),
                0};
    }
    const auto first = libraries_.begin() + conference->firstLibrary;
    const auto library =
        std::upper_bound(first, first + conference->libraryCount, slot, bySlot) - 1;
    const auto index = static_cast<std::uint32_t>(library - libraries_.begin());
    if (library->slot == slot) {
        return {Level::Library, index, 0};
    }
    // If a library has slot 1 and its first file is 0, slot 3 is file 0 + (3 - 1 - 1) = 1.
    return {Level::File, library->firstFile + (slot - library->slot - 1), 0};
}

std::uint32_t ResultsTree::FileSlot(std::uint32_t file) const {
    const Library& library = libraries_[LibraryOf(file)];
    return library.slot + 1 + (file - library.firstFile);
}

std::uint32_t ResultsTree::SlotOf(const ItemRef& item) const {
    switch (item.level) {
    case Level::Conference:
        return conferences_[item.index].slot;
    case Level::Library:
        return libraries_[item.index].slot;
    case Level::File:
    case Level::StatusLine:
        break;
    }
    return FileSlot(item.index);
}

void ResultsTree::EnsureNumbering() const {
    if (numberingValid_) {
        return;
    }
    const std::size_t count = slotCount_;
    // Position 0 is unused, so slot s sits at position s + 1. Each slot starts with weight 1 for
    // its own item.
    fenwick_.assign(count + 1, 1);
    fenwick_[0] = 0;
    for (std::uint32_t library = 0; library < LibraryCount(); ++library) {
        const Library& files = libraries_[library];
        for (std::uint32_t row = 0; row < files.fileCount; ++row) {
            // The file in this row has slot files.slot + 1 + row, hence position files.slot + 2 +
            // row. Its status lines raise its weight.
            fenwick_[files.slot + 2 + row] += StatusLineCount(files.firstFile + row);
        }
    }
    for (std::size_t i = 1; i <= count; ++i) {
        // i & (~i + 1) is the lowest set bit of i. Adding it gives the next position whose range
        // includes this one, such as 6 to 8, so one ascending pass completes the sums in linear
        // time.
        const std::size_t up = i + (i & (~i + 1));
        if (up <= count) {
            fenwick_[up] += fenwick_[i];
        }
    }
    numberingValid_ = true;
}

void ResultsTree::AddWeight(std::uint32_t file, std::int32_t delta) {
    // An invalid numbering needs no adjustment, since EnsureNumbering counts the status lines
    // afresh.
    if (!numberingValid_) {
        return;
    }
    for (std::size_t i = FileSlot(file) + 1; i < fenwick_.size(); i += i & (~i + 1)) {
        // A delta of -1 wraps to the largest unsigned value, and adding that subtracts one modulo
        // 2^32.
        fenwick_[i] += static_cast<std::uint32_t>(delta);
    }
}

std::uint32_t ResultsTree::ItemsBefore(std::uint32_t slot) const {
    EnsureNumbering();
    std::uint32_t sum = 0;
    // Sums the weights of the slots before this one by removing the lowest set bit each time: slot
    // 6 adds position 6, covering slots 4 and 5, then position 4, covering slots 0 to 3.
    for (std::size_t i = slot; i > 0; i -= i & (~i + 1)) {
        sum += fenwick_[i];
    }
    return sum;
}

std::size_t ResultsTree::Number(const ItemRef& item) const {
    // For a status line, SlotOf gives its file's slot, so own is the file's number and its lines
    // follow directly: below file 3, rows 0 and 1 are numbers 4 and 5.
    const std::size_t own = ItemsBefore(SlotOf(item)) + 1;
    return item.level == Level::StatusLine ? own + 1 + item.row : own;
}

std::optional<ItemRef> ResultsTree::ItemAt(std::size_t number) const {
    if (number == 0 || number > itemCount_) {
        return std::nullopt;
    }
    EnsureNumbering();
    const std::size_t count = slotCount_;
    std::size_t slot = 0;
    std::size_t remaining = number;
    // Descends by powers of two to the last slot with fewer than number items before it. With
    // weights 1, 1 and 3 for a conference, a library and a file with two status lines, number 4
    // skips two slots and leaves remaining at 2: the file's first status line. The range check
    // above ensures that the search stops at an existing slot.
    for (std::size_t step = std::bit_floor(count); step > 0; step >>= 1) {
        if (slot + step <= count && fenwick_[slot + step] < remaining) {
            slot += step;
            remaining -= fenwick_[slot];
        }
    }
    const ItemRef item = ItemOfSlot(static_cast<std::uint32_t>(slot));
    if (remaining == 1) {
        return item;
    }
    // Only files weigh more than 1, so the item here is a file. Remaining 1 was the file itself,
    // and 2 is row 0.
    return ItemRef{Level::StatusLine, item.index, static_cast<std::uint32_t>(remaining - 2)};
}

// Returns the file's run with at least one free place, creating it on first use. The reference
// points into statusRuns_ and holds only until another run is added.
ResultsTree::StatusRun& ResultsTree::RunWithRoom(std::uint32_t file) {
    std::uint32_t& index = files_[file].statusLines;
    if (index == kNone) {
        index = Size(statusRuns_);
        statusRuns_.push_back(StatusRun{});
    }
    StatusRun& run = statusRuns_[index];
    if (run.count == run.room) {
        // A full run moves to the end of the shared pool with doubled room, from 0 to 1, then 2,
        // then 4, which keeps its lines consecutive. Its old places stay unused until Clear.
        const std::uint32_t room = std::max<std::uint32_t>(1, run.room * 2);
        const auto moved = Size(statusLines_);
        statusLines_.resize(statusLines_.size() + room);
        std::copy_n(statusLines_.begin() + run.first, run.count, statusLines_.begin() + moved);
        run.first = moved;
        run.room = room;
    }
    return run;
}

void ResultsTree::AddStatusLine(std::uint32_t file, std::int16_t status,
                                std::optional<std::string> ownText) {
    // Decided once, so that the notice before the change always has its counterpart after it.
    const bool notify = observer_ != nullptr && rebuildDepth_ == 0;
    if (notify) {
        // Sent before anything changes; the current count is the row that the new line will take.
        observer_->StatusLineAdding(file, StatusLineCount(file));
    }
    StatusLine line{status, kNone};
    if (ownText) {
        line.ownText = Size(ownTexts_);
        ownTexts_.push_back(std::move(*ownText));
    }
    StatusRun& run = RunWithRoom(file);
    statusLines_[run.first + run.count] = line;
    ++run.count;
    ++itemCount_;
    AddWeight(file, 1);
    if (notify) {
        observer_->StatusLineAdded();
    }
}

void ResultsTree::RemoveFirstStatusLine(std::uint32_t file) {
    if (StatusLineCount(file) == 0) {
        return;
    }
    const bool notify = observer_ != nullptr && rebuildDepth_ == 0;
    if (notify) {
        observer_->StatusLineRemoving(file, 0);
    }
    StatusRun& run = statusRuns_[files_[file].statusLines];
    if (const std::uint32_t own = statusLines_[run.first].ownText; own != kNone) {
        // The string is emptied but its place stays, because other lines refer to their own texts
        // by index.
        ownTexts_[own] = std::string();
    }
    // The run keeps its room once empty, so tagging and untagging a file never grows the pool.
    if (--run.count > 0) {
        // Dropping the first line moves the start instead of shifting the rest, and the room
        // shrinks to keep the run's end in place: first 10 with room 4 becomes first 11 with room
        // 3.
        ++run.first;
        --run.room;
    }
    --itemCount_;
    AddWeight(file, -1);
    if (notify) {
        observer_->StatusLineRemoved();
    }
}

} // namespace lorimax
