#include "session/results_recorder.hpp"

#include "disk/new_file.hpp"
#include "errors/board_error.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <cstdio>
#include <files/results_file.hpp>
#include <sstream>
#include <system_error>

namespace board {

std::string results_title(const FoundFile& f) {
    char text[160];
    std::snprintf(text, sizeof text, "%-12.*s %9d  %-11.*s  %.*s", int(f.file_name.size()),
                  f.file_name.data(), f.size, int(f.uploaded.size()), f.uploaded.data(),
                  int(f.title.size()), f.title.data());
    return text;
}

void ResultsRecorder::start(std::string search_wording) {
    wording_ = std::move(search_wording);
    lines_.clear();
    found_ = 0;
}

void ResultsRecorder::conference_heading(const RequestRecord& r) {
    lines_.push_back({Line::Kind::conference, 0, r.text()});
}

void ResultsRecorder::library_heading(const RequestRecord& r) {
    lines_.push_back({Line::Kind::library, 0, r.text()});
}

const std::string& ResultsRecorder::file_found(const RequestRecord& r) {
    lines_.push_back({Line::Kind::file, r.id(),
                      results_title({r.id(), r.file_name(), r.number(), r.text1(), r.text()})});
    ++found_;
    return lines_.back().text;
}

void ResultsRecorder::save(const Folder& home, const std::string& system_name,
                           const std::string& tag_folder, const std::string& when) const {
    NewFile file(home, results_file_leaf, "results");
    std::ostringstream out;
    // Written on in pieces, so that a large file is never held twice.
    auto write_out = [&file, &out](size_t at_least) {
        if (out.tellp() >= static_cast<std::streamoff>(at_least)) {
            file.write(out.str());
            out.str({});
        }
    };
    offline::ResultsWriter writer(out, "Keyword Quarrix search results, " + when,
                                  stripped(wording_), stripped(system_name), stripped(tag_folder));
    for (const Line& line : lines_) {
        switch (line.kind) {
        case Line::Kind::conference:
            writer.AddConference(stripped(line.text));
            break;
        case Line::Kind::library:
            writer.AddLibrary(stripped(line.text));
            break;
        case Line::Kind::file:
            writer.AddFile(line.file_id, stripped(line.text));
            break;
        }
        write_out(1 << 16);
    }
    write_out(0);
    file.take_name();
}

} // namespace board
