/*
 * Gathers the headings and files of one search in the order they arrive, and writes them out as
 * the caller's results file. start clears the last search, the heading and file methods append,
 * and save reads without changing anything, so it can be repeated. The texts share one string,
 * texts_, and each line stores only where its own part ends.
 */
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
        // Padding never cuts: a piece longer than its column is kept whole and pushes the rest to
        // the right.
        if (piece.size() < width) {
            text.append(width - piece.size(), ' ');
        }
    };
    char digits[16];
    auto length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, f.size).ptr - digits);
    padded(f.file_name, 12);
    // One separating space and the padding to nine places are added together. Size 12345 has five
    // digits and gets five spaces, one to separate and four to pad; nine digits or more get one.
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
    texts_.clear();
    found_ = 0;
}

void ResultsRecorder::add(Line::Kind kind, int32_t file_id, std::string_view text) {
    texts_ += text;
    // The end is an offset into texts_: after "abc" and "de" the ends are 3 and 5, so text_of(1)
    // starts at 3 and takes 2 characters. An offset has 32 bits, which limits the texts of one
    // search to 4 GiB.
    lines_.push_back({kind, file_id, static_cast<uint32_t>(texts_.size())});
}

std::string_view ResultsRecorder::text_of(size_t line) const {
    size_t start = line == 0 ? 0 : lines_[line - 1].end;
    return std::string_view(texts_).substr(start, lines_[line].end - start);
}

void ResultsRecorder::conference_heading(const RequestRecord& r) {
    add(Line::Kind::conference, 0, r.text());
}

void ResultsRecorder::library_heading(const RequestRecord& r) {
    add(Line::Kind::library, 0, r.text());
}

std::string_view ResultsRecorder::file_found(const RequestRecord& r) {
    add(Line::Kind::file, r.id(),
        results_title({r.id(), r.file_name(), r.number(), r.text1(), r.text()}));
    ++found_;
    // The view points into texts_ and is good only until the next add or start.
    return text_of(lines_.size() - 1);
}

void ResultsRecorder::save(const Folder& home, const std::string& system_name,
                           const std::string& tag_folder, const std::string& when) const {
    NewFile file(home, results_file_leaf, "results");
    std::ostringstream out;
    // Written on in pieces, so that a large file is never held twice.
    auto write_out = [&file, &out](size_t at_least) {
        // Inside the loop the buffer goes to the file once it holds 65536 bytes, and is emptied;
        // the call with 0 after the loop writes whatever is left.
        if (out.tellp() >= static_cast<std::streamoff>(at_least)) {
            file.write(out.str());
            out.str({});
        }
    };
    offline::ResultsWriter writer(out, "Keyword Quarrix search results, " + when,
                                  stripped(wording_), stripped(system_name), stripped(tag_folder));
    for (size_t i = 0; i < lines_.size(); ++i) {
        std::string text = stripped(text_of(i));
        switch (lines_[i].kind) {
        case Line::Kind::conference:
            writer.AddConference(text);
            break;
        case Line::Kind::library:
            writer.AddLibrary(text);
            break;
        case Line::Kind::file:
            writer.AddFile(lines_[i].file_id, text);
            break;
        }
        write_out(1 << 16);
    }
    write_out(0);
    // The last step, so that a save broken off by an exception does not put a partial file under
    // the results name.
    file.take_name();
}

} // namespace board
