/*
 * Fills an existing database with made-up files, library after library, cycling through the six
 * topics. New-file indexing is stopped before the first insert and the search index is created
 * after the commit, so it is built once over all the rows instead of following each insert.
 */
#include "site/generated_board.hpp"

#include "calendar/calendar.hpp"
#include "db/database.hpp"
#include "db/drive_store.hpp"
#include "db/search_index.hpp"
#include "site/file_catalogue.hpp"

#include <algorithm>
#include <array>

namespace board {
namespace {

constexpr int64_t libraries_per_conference = 20;
constexpr std::array<TopicName, 6> topics = {TopicName::utilities,      TopicName::archivers,
                                             TopicName::communications, TopicName::programming,
                                             TopicName::games,          TopicName::sysop};

} // namespace

void fill_generated_board(const BoardPaths& paths, const GeneratedSize& size) {
    Database db(paths.database, Database::Mode::open_existing);
    BoardStore store(db);
    RandomWords random(size.seed);
    int32_t from = to_date_time({{1990, 1, 1}, 0, 0});
    int32_t to = to_date_time({{1996, 3, 31}, 23, 59});
    // At least 1, since the library count divides by it.
    int64_t files_per_library =
        std::clamp<int64_t>(size.files_per_library, 1, most_files_per_library);
    Transaction transaction(db);
    stop_indexing_new_files(db);
    // Rounds up: 4,500 files at 2,000 each need 3 libraries. With no files there is still one
    // library, left empty.
    int64_t libraries =
        std::max<int64_t>(1, (size.files + files_per_library - 1) / files_per_library);
    int64_t file_id = 1;
    for (int64_t lib = 0; lib < libraries; ++lib) {
        // Libraries 0 to 19 go to conference 1 and number 20 opens conference 2; the conference is
        // added before its first library.
        auto conf_id = static_cast<int32_t>(lib / libraries_per_conference + 1);
        if (lib % libraries_per_conference == 0) {
            store.add_conference({conf_id, "Conference " + std::to_string(conf_id), ""});
        }
        TopicName name = topics[static_cast<size_t>(lib) % topics.size()];
        auto lib_id = static_cast<int32_t>(lib + 1);
        store.add_library({lib_id, conf_id, "Library " + std::to_string(lib_id),
                           "C:\\FILES\\L" + std::to_string(lib_id), ""});
        // The last library takes what remains, 500 of those 4,500.
        int64_t count = std::min(files_per_library, size.files - lib * files_per_library);
        for (int64_t i = 0; i < count; ++i) {
            FileRow f = catalogue_file(random, topic(name), from, to, 2 * 1024 * 1024);
            f.id = static_cast<int32_t>(file_id++);
            f.lib_id = lib_id;
            store.add_file(f);
        }
    }
    DriveStore(db).set({'C', "drives/C"});
    transaction.commit();
    create_search_index(db);
}

} // namespace board
