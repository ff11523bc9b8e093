// The search index changes nothing a caller or a sysop can see: over random
// boards and random searches (texts of one and two characters among them),
// through the real plug-in, the results files,
// the activity log and every request the plug-in files are byte for byte
// the same with the index and without it; only the queries are fewer.
//
// The sizes come from the environment for the large run
// (scripts/check-search-index): KWBOARD_INDEX_CHECK_BOARDS,
// KWBOARD_INDEX_CHECK_FILES (per board), KWBOARD_INDEX_CHECK_SEARCHES (per
// board) and KWBOARD_INDEX_CHECK_SEED.

#include "calendar/calendar.hpp"
#include "caller/dialogue.hpp"
#include "random_board.hpp"
#include "session/board_run.hpp"
#include "site/board_builder.hpp"
#include "site/caller_files.hpp"
#include "temp_folder.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <keyword/keyword.h>
#include <plugin_loader/plugin_library.hpp>
#include <sstream>

namespace board {
namespace {

size_t size_from_environment(const char* name, size_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::stoul(value) : otherwise;
}

size_t first_difference(const std::string& a, const std::string& b) {
    return static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
        a.begin());
}

// A caller who makes the searches one after another in one call and keeps
// the results file of each.
class SearchingCaller : public Dialogue {
  public:
    SearchingCaller(const std::vector<SearchChoice>& searches, std::filesystem::path results_file)
        : searches_(searches), results_file_(std::move(results_file)) {}

    std::optional<CallerAction> next_action() override {
        if (next_ > 0) {
            results_.push_back(ReadWhole(results_file_));
        }
        CallerAction action;
        if (next_ < searches_.size()) {
            action.kind = CallerAction::Kind::search;
            action.search = searches_[next_++];
        }
        return action;
    }
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>&) override {
        return wished;
    }
    const std::vector<std::string>& results() const { return results_; }

  private:
    std::optional<bool> confirm(const std::string&) override { return true; }
    std::ostream& screen() override { return screen_; }

    const std::vector<SearchChoice>& searches_;
    std::filesystem::path results_file_;
    std::vector<std::string> results_;
    std::size_t next_ = 0;
    std::ostringstream screen_;
};

struct Pass {
    std::vector<std::string> results; // the results file after each search
    std::string requests;             // every request filed, byte for byte
    std::string log;
    size_t queries = 0;
};

class SearchIndexDifferential : public ::testing::Test {
  protected:
    SearchIndexDifferential() : paths(folder.path() / "board") {
        BoardPlan plan;
        plan.cd_drives = std::string(1, random_board_cd_drive);
        create_board(paths, plan);
    }

    // A random board and random searches on it: mostly text searches, some
    // for new files, some halted early, some taking in the CD-ROMs.
    std::vector<SearchChoice> make_board(std::mt19937& random, size_t files, size_t count) {
        BoardSite site(paths.root, Clock());
        std::vector<FileRow> rows = fill_random_board(site.board(), random, files);
        CallerRow caller;
        caller.login = "diff";
        caller.first_name = "DIFF";
        caller.second_name = "CALLER";
        caller.last_call = last_call;
        add_caller(paths, site.callers(), caller);
        const int32_t days[] = {since_last_call, 1, 7, 30, 400, 0, -5, 3000000};
        std::vector<SearchChoice> searches(count);
        for (SearchChoice& s : searches) {
            if (random() % 10 == 0) {
                s.new_days = days[random() % std::size(days)];
            } else {
                s.text = random_text(random, rows);
                // Texts of one and two characters, which the index answers
                // from its bytes and pairs of bytes, often.
                if (random() % 3 == 0) {
                    s.text = s.text.substr(0, 1 + random() % 2);
                }
            }
            s.include_cdrom = random() % 3 == 0;
            if (random() % 10 == 0) {
                s.halt_after = static_cast<int32_t>(1 + random() % 3);
            }
        }
        return searches;
    }

    Pass run_searches(const std::vector<SearchChoice>& searches, BoardRun::SearchIndex index) {
        std::filesystem::remove(paths.activity_log);
        BoardSite site(paths.root, Clock(random_board_now()));
        CallerRow caller = *site.callers().find("diff");
        site.callers().set_last_call(caller.id, last_call);
        std::filesystem::path results_file = paths.resolve(caller.folder) / results_file_leaf;
        std::filesystem::remove(results_file);
        plugin_loader::PluginLibrary plugin(KWBOARD_PLUGIN_FILE);
        Pass pass;
        SearchingCaller dialogue(searches, results_file);
        {
            BoardRun run(site, plugin, index);
            run.watch_requests([&pass](LineHandle, const RequestRecord& r) {
                pass.requests.append(reinterpret_cast<const char*>(r.bytes()), KW_REQ_SIZE);
            });
            CallerSession& session = run.add_caller("diff", "", dialogue);
            run.run();
            EXPECT_TRUE(session.faults().empty()) << session.faults().front();
            pass.queries = session.line().queries_made;
        }
        pass.results = dialogue.results();
        pass.log = ReadWhole(paths.activity_log);
        return pass;
    }

    TempFolder folder;
    BoardPaths paths;
    const int32_t last_call = to_date_time({{1996, 3, 20}, 8, 0});
};

TEST_F(SearchIndexDifferential, ChangesNothingButTheQueries) {
    size_t boards = size_from_environment("KWBOARD_INDEX_CHECK_BOARDS", 1);
    size_t files = size_from_environment("KWBOARD_INDEX_CHECK_FILES", 150);
    size_t count = size_from_environment("KWBOARD_INDEX_CHECK_SEARCHES", 400);
    std::mt19937 random(
        static_cast<uint32_t>(size_from_environment("KWBOARD_INDEX_CHECK_SEED", 1)));
    for (size_t b = 0; b < boards; ++b) {
        if (b > 0) {
            std::filesystem::remove_all(paths.root);
            BoardPlan plan;
            plan.cd_drives = std::string(1, random_board_cd_drive);
            create_board(paths, plan);
        }
        std::vector<SearchChoice> searches = make_board(random, files, count);
        Pass whole = run_searches(searches, BoardRun::SearchIndex::unused);
        Pass narrowed = run_searches(searches, BoardRun::SearchIndex::used);
        ASSERT_EQ(whole.results.size(), searches.size());
        for (size_t i = 0; i < searches.size(); ++i) {
            ASSERT_EQ(narrowed.results[i], whole.results[i])
                << "board " << b << ", search " << i << ": \"" << searches[i].text << "\"";
        }
        ASSERT_TRUE(narrowed.requests == whole.requests)
            << "board " << b << ": the requests differ from request "
            << first_difference(narrowed.requests, whole.requests) / KW_REQ_SIZE << " on";
        ASSERT_EQ(narrowed.log, whole.log) << "board " << b;
        EXPECT_LT(narrowed.queries, whole.queries)
            << "board " << b << ": the index narrowed nothing";
    }
}

} // namespace
} // namespace board
