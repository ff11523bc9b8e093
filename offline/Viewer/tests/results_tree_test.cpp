/*
 * Checks the tree of conferences, libraries, files and status lines by building it and walking it
 * again through its children. Add calls depend on their order, since an item goes under the latest
 * parent added before it. Status lines instead name their file by an index that counts from 0 over
 * the whole tree, while display numbers count from 1 over items of all levels. Most tests change a
 * tree and then compare the numbers with a fresh walk, so a stale count after an insertion or
 * removal shows up.
 */
#include "results_tree.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using lorimax::ItemRef;
using lorimax::Level;
using lorimax::ResultsTree;

// The items in display order, walked through the children as a view walks them.
void Walk(const ResultsTree& tree, const std::optional<ItemRef>& parent,
          std::vector<ItemRef>& out) {
    for (std::uint32_t row = 0; row < tree.ChildCount(parent); ++row) {
        const ItemRef child = tree.Child(parent, row);
        out.push_back(child);
        // At the top level the parent is nullopt, so Parent must give nullopt back for a
        // conference.
        EXPECT_EQ(tree.Parent(child), parent);
        EXPECT_EQ(tree.Row(child), row);
        Walk(tree, child, out);
    }
}

// Every item's number is its place in display order, both ways.
void ExpectNumbering(const ResultsTree& tree) {
    std::vector<ItemRef> order;
    Walk(tree, std::nullopt, order);
    // A wrong count ends only this helper, not the calling test, and keeps the loop from reporting
    // every place after it.
    ASSERT_EQ(order.size(), tree.ItemCount());
    for (std::size_t place = 0; place < order.size(); ++place) {
        EXPECT_EQ(tree.Number(order[place]), place + 1);
        EXPECT_EQ(tree.ItemAt(place + 1), order[place]);
    }
    EXPECT_EQ(tree.ItemAt(0), std::nullopt);
    EXPECT_EQ(tree.ItemAt(order.size() + 1), std::nullopt);
}

std::vector<std::string> Texts(const ResultsTree& tree) {
    std::vector<ItemRef> order;
    Walk(tree, std::nullopt, order);
    std::vector<std::string> texts;
    for (const auto& item : order) {
        texts.push_back(std::to_string(static_cast<int>(item.level)) + " " +
                        std::string(tree.Text(item)));
    }
    return texts;
}

ResultsTree Sample() {
    ResultsTree tree;
    tree.AddConference("Main");
    tree.AddLibrary("Utilities");
    tree.AddFile("pkzip", 7);
    tree.AddFile("arj", 12);
    tree.AddLibrary("Games");
    tree.AddFile("doom", 30);
    tree.AddConference("Archive");
    tree.AddLibrary("Old");
    tree.AddFile("pak", 40);
    return tree;
}

TEST(ResultsTree, NumbersFollowStatusLinesAddedAndRemoved) {
    ResultsTree tree = Sample();
    ExpectNumbering(tree);
    // Main, Utilities and pkzip come first, so number 4 is arj: file index 1, row 0 in its
    // library.
    EXPECT_EQ(tree.ItemAt(4), (ItemRef{Level::File, 1, 0}));

    tree.AddStatusLine(0, 0);
    tree.AddStatusLine(0, 1);
    tree.AddStatusLine(2, 7);
    ExpectNumbering(tree);
    // The two lines under file 0 push arj from 4 to 6; the line under file 2 comes later in the
    // order and does not count.
    EXPECT_EQ(tree.Number(ItemRef{Level::File, 1, 0}), 6u);
    EXPECT_EQ(tree.Text(ItemRef{Level::StatusLine, 0, 1}), "File was downloaded sucessfully.");

    tree.RemoveFirstStatusLine(0);
    ExpectNumbering(tree);
    // With the first line gone, the one with status 1 moves up to number 4, right below pkzip at
    // 3.
    EXPECT_EQ(tree.Text(*tree.ItemAt(4)), "File was downloaded sucessfully.");
    tree.RemoveFirstStatusLine(0);
    ExpectNumbering(tree);
    EXPECT_EQ(tree.StatusLineCount(0), 0u);
}

TEST(ResultsTree, StatusLinesAddedAndRemovedInTurnKeepTheirOrderPerFile) {
    ResultsTree tree = Sample();
    // Files 0, 1 and 3 get lines in turn, so their runs outgrow their room and move while the
    // others grow; now and then a file loses its first line.
    std::vector<std::deque<std::int16_t>> expected(tree.FileCount());
    // Each of the three files gets 100 of the steps, 14 of them removals, so it ends with 86 - 14
    // = 72 lines. File 2 gets none and must stay at 0 between its growing neighbours.
    for (int step = 0; step < 300; ++step) {
        const std::uint32_t file = std::vector<std::uint32_t>{0, 1, 3}[step % 3];
        if (step % 7 == 6) {
            tree.RemoveFirstStatusLine(file);
            if (!expected[file].empty()) {
                expected[file].pop_front();
            }
        } else {
            const auto status = static_cast<std::int16_t>(step % 8);
            tree.AddStatusLine(file, status);
            expected[file].push_back(status);
        }
    }
    for (std::uint32_t file = 0; file < tree.FileCount(); ++file) {
        ASSERT_EQ(tree.StatusLineCount(file), expected[file].size()) << file;
        for (std::uint32_t row = 0; row < expected[file].size(); ++row) {
            EXPECT_EQ(tree.Status(ItemRef{Level::StatusLine, file, row}), expected[file][row]);
        }
    }
    ExpectNumbering(tree);
}

TEST(ResultsTree, StatusLineShowsItsOwnTextWhenGiven) {
    ResultsTree tree = Sample();
    tree.AddStatusLine(1, 8, "8");
    tree.AddStatusLine(1, 9);
    // A text passed with the line is what shows; status 9 comes without one and shows as empty.
    EXPECT_EQ(tree.Text(ItemRef{Level::StatusLine, 1, 0}), "8");
    EXPECT_EQ(tree.Text(ItemRef{Level::StatusLine, 1, 1}), "");
}

TEST(ResultsTree, ItemsWithoutAParentGetOneThatShows) {
    ResultsTree tree;
    tree.AddFile("orphan file", 1);
    tree.AddLibrary("orphan library");
    tree.AddConference("Main");
    tree.AddFile("before Main's first library", 2);
    tree.AddLibrary("Utilities");
    tree.AddFile("in Utilities", 3);
    // The first file needs both placeholders, and the orphan library then shares the conference
    // already made. Main starts without a library, so its first file gets a new "(no library)"
    // instead of falling into the library before it.
    EXPECT_EQ(Texts(tree), (std::vector<std::string>{
                               "1 (no conference)", "2 (no library)", "3 orphan file",
                               "2 orphan library", "1 Main", "2 (no library)",
                               "3 before Main's first library", "2 Utilities", "3 in Utilities"}));
    ExpectNumbering(tree);
}

TEST(ResultsTree, ClearEmptiesEverything) {
    ResultsTree tree = Sample();
    tree.AddStatusLine(0, 0);
    tree.Clear();
    EXPECT_EQ(tree.ItemCount(), 0u);
    EXPECT_EQ(tree.ChildCount(std::nullopt), 0u);
    EXPECT_EQ(tree.ItemAt(1), std::nullopt);
    // No conference or library is added first, so this also tries the state that Clear leaves for
    // the next load.
    tree.AddFile("again", 5);
    ExpectNumbering(tree);
}

TEST(ResultsTree, NumbersPast16BitsStayWhole) {
    ResultsTree tree;
    tree.AddConference("Main");
    tree.AddLibrary("Big");
    for (int id = 1; id <= 70000; ++id) {
        tree.AddFile("f", id);
    }
    tree.AddStatusLine(0, 0);
    const auto item = tree.ItemAt(40000);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->level, Level::File);
    // The conference, the library and the status line of the first file come before it, so number
    // 40000 is the file with id 40000 - 3 = 39997.
    EXPECT_EQ(tree.Tag(item->index).FileId, 39997);
    EXPECT_EQ(tree.Number(*item), 40000u);
}

TEST(ResultsTree, CutsTextsAt255) {
    ResultsTree tree;
    tree.AddConference(std::string(300, 'c'));
    EXPECT_EQ(tree.Text(ItemRef{Level::Conference, 0, 0}), std::string(255, 'c'));
}

} // namespace
