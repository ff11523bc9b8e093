#pragma once
// Gathers what a search reports (conference and library headings, files
// found) and writes the caller's results file when the search is done.

#include "wire/request_record.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct FoundFile {
    int32_t id = 0;
    std::string file_name;
    int32_t size = 0;
    std::string uploaded; // as the plug-in wrote it
    std::string title;
};

// The text of a file's title line: name, size, upload date, title.
std::string results_title(const FoundFile& file);

class ResultsRecorder {
  public:
    // A new search: forget what the last one reported.
    void start(std::string search_wording);
    void conference_heading(const RequestRecord& request);
    void library_heading(const RequestRecord& request);
    void file_found(const RequestRecord& request);

    size_t found() const { return found_; }

    // Writes the results beside the old file and puts them in its place once
    // complete. Returns the error text on failure.
    std::optional<std::string> save(const std::filesystem::path& file,
                                    const std::string& system_name, const std::string& tag_folder,
                                    const std::string& when) const;

  private:
    struct Line {
        enum class Kind { conference, library, file } kind;
        std::string text;
        FoundFile file;
    };

    std::string wording_;
    std::vector<Line> lines_;
    size_t found_ = 0;
};

} // namespace board
