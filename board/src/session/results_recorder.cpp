#include "session/results_recorder.hpp"

#include "disk/new_file.hpp"
#include "errors/board_error.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <charconv>
#include <files/results_file.hpp>
#include <sstream>
#include <system_error>

namespace board {

std::string results_title(const FoundFile& f) {
    // "%-12s %9d  %-11s  %s", written by hand: a search writes one for every
    // file it finds.
    std::string text;
    text.reserve(f.file_name.size() + f.uploaded.size() + f.title.size() + 40);
    auto padded = [&text](std::string_view piece, size_t width) {
        text += piece;
        if (piece.size() < width) {
            text.append(width - piece.size(), ' ');
        }
    };
    char digits[16];
    auto length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, f.size).ptr - digits);
    padded(f.file_name, 12);
    text.append(length < 9 ? 10 - length : 1, ' ');
    text.append(digits, length);
    text += "  ";
    padded(f.uploaded, 11);
    text += "  ";
    text += f.title;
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
