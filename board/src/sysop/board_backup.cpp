#include "sysop/board_backup.hpp"

#include "errors/board_error.hpp"

#include <sqlite3.h>
#include <unistd.h>

namespace board {
namespace {

// Owns the part file until it takes the target's name.
class PartFile {
  public:
    explicit PartFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~PartFile() {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

} // namespace

void back_up(Database& db, const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
        throw BoardError(target.string() + " exists already; a backup goes into a new file");
    }
    PartFile part(target.parent_path() / ("." + target.filename().string() + ".part"));
    std::filesystem::remove(part.path(), error);
    {
        Database copy(part.path(), Database::Mode::create);
        sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", db.handle(), "main");
        if (!backup) {
            throw BoardError("cannot back up into " + target.string() + ": " +
                             sqlite3_errmsg(copy.handle()));
        }
        int rc = SQLITE_OK;
        // Steps of a thousand pages let callers write in between; a step that
        // finds the database busy is tried again.
        do {
            rc = sqlite3_backup_step(backup, 1000);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(50);
            }
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) {
            throw BoardError("cannot back up into " + target.string() + ": " + sqlite3_errstr(rc));
        }
        // The copy is one file of its own: no write-ahead log beside it.
        copy.execute("PRAGMA journal_mode=DELETE");
    }
    if (::link(part.path().c_str(), target.c_str()) != 0) {
        throw BoardError("cannot back up into " + target.string() + ": " +
                         std::error_code(errno, std::generic_category()).message());
    }
}

} // namespace board
