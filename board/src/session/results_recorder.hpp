#pragma once
// Gathers what a search reports (conference and library headings, files
// found) and writes the caller's results file when the search is done.

#include "disk/folder.hpp"

#include <cstdint>
#include <filesystem>
#include <keyword/record_codec.hpp>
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

// The text of a file's title line: name, size, upload date, title.
std::string results_title(const FoundFile& file);

class ResultsRecorder {
  public:
    // A new search: forget what the last one reported.
    void start(std::string search_wording);
    void conference_heading(const RequestRecord& request);
    void library_heading(const RequestRecord& request);
    // Returns the file's title line, valid until the next heading or file.
    std::string_view file_found(const RequestRecord& request);

    size_t found() const { return found_; }

    // Writes the results file into the caller's folder: a new file that
    // takes the old one's name once complete, every text without control
    // characters. Throws BoardError with the reason when it cannot; nothing
    // of the new file is then left.
    void save(const Folder& home, const std::string& system_name, const std::string& tag_folder,
              const std::string& when) const;

  private:
    // Each line as it goes into the file, its text (the heading, or the
    // file's title line) in one block with all the others', so that a caller
    // with many results holds little more than their text while the search
    // runs.
    struct Line {
        enum class Kind : uint8_t { conference, library, file } kind;
        int32_t file_id = 0;
        uint32_t end = 0; // where its text ends in texts_, which is where the next one's starts
    };

    void add(Line::Kind kind, int32_t file_id, std::string_view text);
    std::string_view text_of(size_t line) const;

    std::string wording_;
    std::vector<Line> lines_;
    std::string texts_;
    size_t found_ = 0;
};

} // namespace board
