/*
 * Checks that create_board throws BoardError when a plain file already stands where the drives or
 * callers folder belongs, trying each name in a fresh temporary root.
 */
#include "errors/board_error.hpp"
#include "site/board_builder.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(BoardBuilder, ABoardWhoseFoldersCannotBeMadeIsNotMade) {
    for (const char* taken : {"drives", "callers"}) {
        TempFolder folder;
        BoardPaths paths(folder.path() / "board");
        std::filesystem::create_directories(paths.root);
        WriteWhole(paths.root / taken, "a file where a folder belongs");
        EXPECT_THROW(create_board(paths, BoardPlan{}), BoardError) << taken;
    }
}

} // namespace
} // namespace board
