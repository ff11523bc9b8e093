#pragma once
// Writes the caller's results file as a search reports (conference and
// library headings, files found): each line goes into a new file as it
// comes, and the file takes the results file's name when the search is done.
// Nothing of a search's results is held but the last title line and the
// bytes not yet written.

#include "disk/folder.hpp"
#include "disk/new_file.hpp"

#include <cstdint>
#include <files/results_file.hpp>
#include <filesystem>
#include <keyword/record_codec.hpp>
#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace board {

using keyword::RequestRecord;

struct FoundFile {
    int32_t id = 0;
    std::string_view file_name;
    int32_t size = 0;
    std::string_view uploaded; // as the plug-in wrote it
    std::string_view title;
};

// The text of a file's title line, into `line`: name, size, upload date,
// title.
void results_title(const FoundFile& file, std::string& line);

// What the heading lines of a results file say.
struct ResultsHeading {
    std::string search_wording;
    std::string system_name;
    std::string tag_folder;
    std::string when;
};

class ResultsRecorder {
  public:
    // A new search, whose results file is written into `home`, which must
    // outlive the search: what the last one wrote and did not save is gone.
    void start(const Folder& home, const ResultsHeading& heading);
    void conference_heading(const RequestRecord& request);
    void library_heading(const RequestRecord& request);
    // Returns the file's title line, valid until the next heading or file.
    std::string_view file_found(const RequestRecord& request);

    size_t found() const { return found_; }

    // The results file takes its name: the new file, every text without
    // control characters, is whole. Throws BoardError with the reason when
    // it cannot be, or when a write failed during the search; nothing of the
    // new file is then left.
    void save();
    // The search ended with no results file: what it wrote is gone, and the
    // last results file stays.
    void abandon();

  private:
    // The bytes not yet written: the results file is written on in pieces
    // of 64 KiB as the room fills, so that a large one is never held. The
    // room is there only while a search runs.
    class Pending : public std::streambuf {
      public:
        explicit Pending(ResultsRecorder& recorder) : recorder_(recorder) {}
        void make_room();
        void give_room_back();
        std::string_view held() const;
        void empty();

      private:
        int_type overflow(int_type c) override;

        ResultsRecorder& recorder_;
        std::vector<char> room_;
    };

    // Writes what is held; a failure is kept for save().
    void write_out();
    template <typename Write> void add(Write write);
    // The text without control characters: itself when it has none.
    std::string_view safe(std::string_view text);

    std::optional<NewFile> file_;
    Pending pending_{*this};
    std::ostream out_{&pending_};
    std::unique_ptr<offline::ResultsWriter> writer_;
    std::optional<std::string> failure_;
    std::string title_line_;
    std::string safe_text_;
    size_t found_ = 0;
};

} // namespace board
