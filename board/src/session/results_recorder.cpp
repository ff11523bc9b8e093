#include "session/results_recorder.hpp"

#include "errors/board_error.hpp"

#include <charconv>
#include <files/results_file.hpp>
#include <fstream>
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

void ResultsRecorder::save(const std::filesystem::path& file, const std::string& system_name,
                           const std::string& tag_folder, const std::string& when) const {
    std::filesystem::path fresh = file;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw BoardError("cannot write " + fresh.string());
        }
        offline::ResultsWriter writer(out, "Keyword Quarrix search results, " + when, wording_,
                                      system_name, tag_folder);
        for (const Line& line : lines_) {
            switch (line.kind) {
            case Line::Kind::conference:
                writer.AddConference(line.text);
                break;
            case Line::Kind::library:
                writer.AddLibrary(line.text);
                break;
            case Line::Kind::file:
                writer.AddFile(line.file_id, line.text);
                break;
            }
        }
        out.flush();
        if (!writer.Good()) {
            throw BoardError("cannot write " + fresh.string());
        }
    }
    std::error_code error;
    std::filesystem::rename(fresh, file, error);
    if (error) {
        throw BoardError("cannot replace " + file.string() + ": " + error.message());
    }
}

} // namespace board
