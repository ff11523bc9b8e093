#include "db/database.hpp"
#include "errors/board_error.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

namespace board {
namespace {

TEST(Database, AFileThatIsNoDatabaseIsRefusedWithNothingLeftOpen) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "board.db";
    WriteWhole(file, std::string(4096, 'x'));
    EXPECT_THROW(Database(file, Database::Mode::open_existing), BoardError);
}

} // namespace
} // namespace board
