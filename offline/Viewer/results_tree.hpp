#pragma once

#include "files/file_bytes.hpp"
#include "files/large_block.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lorimax {

// The four levels of the results tree.
enum class Level : std::uint8_t { Conference = 1, Library = 2, File = 3, StatusLine = 4 };

// What the caller has done with one board file; every file item owns one.
struct TFileTag {
    std::int32_t FileId = 0;
    bool Tagged = false;
    std::int16_t Status = 0; // meaningful only while Tagged
};

// One item of the tree: its level and its index among the items of that level. A status line
// is the row-th status line under the file of that index.
struct ItemRef {
    Level level = Level::Conference;
    std::uint32_t index = 0;
    std::uint32_t row = 0;

    bool operator==(const ItemRef&) const = default;
};

// Told about every change of the tree, so that a view can follow it.
class TreeObserver {
  public:
    virtual void TreeResetting() = 0;
    virtual void TreeReset() = 0;
    virtual void StatusLineAdding(std::uint32_t file, std::uint32_t row) = 0;
    virtual void StatusLineAdded() = 0;
    virtual void StatusLineRemoving(std::uint32_t file, std::uint32_t row) = 0;
    virtual void StatusLineRemoved() = 0;

  protected:
    ~TreeObserver() = default;
};

// The results tree of conferences, libraries, files and status lines, compact enough for a
// million files. Items are numbered from 1 in display order, collapsed branches included; the
// numbers follow every status line added or removed in logarithmic time.
//
// The structure is only ever appended to in nested order: a library goes under the last
// conference and a file under the last library of the last conference. A library with no
// conference before it gets a conference "(no conference)", and a file with no library in its
// conference gets a library "(no library)" there, so every item keeps its four levels and
// every new item lands at the end of the tree.
class ResultsTree {
  public:
    static constexpr std::uint32_t kMaxItems = (1u << 30) - 1;
    static constexpr std::string_view kNoConference = "(no conference)";
    static constexpr std::string_view kNoLibrary = "(no library)";

    void SetObserver(TreeObserver* observer) { observer_ = observer; }

    // Rebuilding: Clear() and the Add... calls run inside one, which the observer sees as one
    // reset however deeply rebuilds nest.
    class Rebuild {
      public:
        explicit Rebuild(ResultsTree& tree);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

      private:
        ResultsTree& tree_;
    };

    void Clear();
    // Keeps a results file's bytes until Clear(), on an empty tree: a text added that lies in
    // them is kept as its place there, not copied.
    void KeepResultsBytes(offline::FileBytes bytes) { resultsBytes_ = std::move(bytes); }
    std::string_view ResultsBytes() const { return resultsBytes_.View(); }
    // Texts are cut to 255 characters. False when the tree is full (kMaxItems, or 4 GiB of
    // texts that do not lie in the results bytes).
    bool AddConference(std::string_view text);
    bool AddLibrary(std::string_view text);
    bool AddFile(std::string_view text, std::int32_t fileId);

    std::size_t ItemCount() const { return itemCount_; }
    std::uint32_t ConferenceCount() const { return Size(conferences_); }
    std::uint32_t LibraryCount() const { return Size(libraries_); }
    std::uint32_t FileCount() const { return Size(files_); }

    // No item stands for the invisible root, whose children are the conferences.
    std::uint32_t ChildCount(const std::optional<ItemRef>& item) const;
    ItemRef Child(const std::optional<ItemRef>& item, std::uint32_t row) const;
    std::optional<ItemRef> Parent(const ItemRef& item) const;
    // Position among the parent's children.
    std::uint32_t Row(const ItemRef& item) const;
    std::string_view Text(const ItemRef& item) const;
    // The code of a status line.
    std::int16_t Status(const ItemRef& statusLine) const;

    // Numbering: 1 for the first item; ItemAt gives nothing for 0 or a number past the end.
    std::size_t Number(const ItemRef& item) const;
    std::optional<ItemRef> ItemAt(std::size_t number) const;

    TFileTag& Tag(std::uint32_t file) { return files_[file].tag; }
    const TFileTag& Tag(std::uint32_t file) const { return files_[file].tag; }

    // A status line as the last child of a file: the text of its code, or its own text.
    void AddStatusLine(std::uint32_t file, std::int16_t status,
                       std::optional<std::string> ownText = std::nullopt);
    // Removes the file's first status line, the item right after the file item.
    void RemoveFirstStatusLine(std::uint32_t file);
    std::uint32_t StatusLineCount(std::uint32_t file) const;

    // Room for the items of a results file of this size, so that a large load seldom copies
    // a buffer as it grows. Room not filled costs address space only, not memory.
    void ReserveFor(std::size_t fileBytes);
    // Room for this many status lines, the pairs of a tag file.
    void ReserveStatusLines(std::size_t count);

  private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // A text: where it starts and its length (at most 255). Places below the size of the results
    // bytes lie in them, the rest in texts_, so one 32-bit place names either.
    struct StoredText {
        std::uint32_t at = 0;
        std::uint8_t length = 0;
    };

    struct Conference {
        StoredText text;
        std::uint32_t slot = 0;
        std::uint32_t firstLibrary = 0;
        std::uint32_t libraryCount = 0;
    };
    struct Library {
        StoredText text;
        std::uint32_t slot = 0;
        std::uint32_t conference = 0;
        std::uint32_t firstFile = 0;
        std::uint32_t fileCount = 0;
    };
    // 16 bytes a file, with its text's length kept apart; its library is found from the
    // libraries' first files.
    struct File {
        TFileTag tag;
        std::uint32_t statusLines = kNone;
        std::uint32_t textAt = 0;
    };
    // The status lines of a file lie side by side in a shared pool, so that the row-th is found
    // at once and one is appended in constant time, however many a file has: a run that is full
    // moves to the end of the pool with twice the room. Own texts are rare.
    struct StatusLine {
        std::int16_t status = 0;
        std::uint32_t ownText = kNone;
    };
    struct StatusRun {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t room = 0;
    };

    // The arrays that hold an entry a file.
    template <typename T> using LargeArray = std::vector<T, offline::LargeBlockAllocator<T>>;

    template <typename Items> static std::uint32_t Size(const Items& items) {
        return static_cast<std::uint32_t>(items.size());
    }
    // False when the text would not fit in the place of a StoredText.
    bool Store(std::string_view text, StoredText& stored);
    std::string_view View(const StoredText& text) const;
    bool Full() const { return slotCount_ >= kMaxItems; }
    // The place of a new conference, library or file in display order.
    std::uint32_t AppendSlot();
    ItemRef ItemOfSlot(std::uint32_t slot) const;
    std::uint32_t LibraryOf(std::uint32_t file) const;
    std::uint32_t FileSlot(std::uint32_t file) const;
    std::uint32_t SlotOf(const ItemRef& item) const;
    void EnsureNumbering() const;
    // A file item weighs 1 plus its status lines in the numbering.
    void AddWeight(std::uint32_t file, std::int32_t delta);
    std::uint32_t ItemsBefore(std::uint32_t slot) const;
    const StatusLine& StatusLineAt(std::uint32_t file, std::uint32_t row) const;
    // The file's run with room for one more line.
    StatusRun& RunWithRoom(std::uint32_t file);

    TreeObserver* observer_ = nullptr;
    int rebuildDepth_ = 0;
    offline::FileBytes resultsBytes_;
    std::string texts_;
    std::vector<Conference> conferences_;
    std::vector<Library> libraries_;
    LargeArray<File> files_;
    LargeArray<std::uint8_t> fileTextLengths_;
    // Conferences, libraries and files so far; each has its slot in display order.
    std::uint32_t slotCount_ = 0;
    std::vector<StatusLine> statusLines_;
    std::vector<StatusRun> statusRuns_;
    std::vector<std::string> ownTexts_;
    std::size_t itemCount_ = 0;
    // Fenwick sums over the slots, each weighing 1 plus its status lines; built on first use.
    mutable LargeArray<std::uint32_t> fenwick_;
    mutable bool numberingValid_ = false;
};

} // namespace lorimax
