#include "session/results_recorder.hpp"

#include "errors/board_error.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace board {

void results_title(const FoundFile& f, std::string& text) {
    // "%-12s %9d  %-11s  %s", written by hand into the caller's room: a search
    // writes one for every file it finds.
    text.clear();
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
}

void ResultsRecorder::abandon() {
    writer_.reset();
    file_.reset();
    out_.str({});
}

void ResultsRecorder::start(const Folder& home, const ResultsHeading& heading) {
    abandon();
    failure_.reset();
    found_ = 0;
    try {
        file_.emplace(home, results_file_leaf, "results");
    } catch (const BoardError& e) {
        failure_ = e.what();
    }
    writer_ = std::make_unique<offline::ResultsWriter>(
        out_, "Keyword Quarrix search results, " + heading.when, stripped(heading.search_wording),
        stripped(heading.system_name), stripped(heading.tag_folder));
}

void ResultsRecorder::write_out(size_t at_least) {
    if (out_.tellp() < static_cast<std::streamoff>(at_least)) {
        return;
    }
    if (!failure_) {
        try {
            file_->write(out_.view());
        } catch (const BoardError& e) {
            failure_ = e.what();
        }
    }
    out_.str({});
}

template <typename Write> void ResultsRecorder::add(Write write) {
    if (writer_) {
        write(*writer_);
        // Written on in pieces of 64 KiB, so that a large file is never held.
        write_out(1 << 16);
    }
}

std::string_view ResultsRecorder::safe(std::string_view text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return is_control(c); })) {
        return text;
    }
    safe_text_ = stripped(text);
    return safe_text_;
}

void ResultsRecorder::conference_heading(const RequestRecord& r) {
    add([&](offline::ResultsWriter& w) { w.AddConference(safe(r.text())); });
}

void ResultsRecorder::library_heading(const RequestRecord& r) {
    add([&](offline::ResultsWriter& w) { w.AddLibrary(safe(r.text())); });
}

std::string_view ResultsRecorder::file_found(const RequestRecord& r) {
    results_title({r.id(), r.file_name(), r.number(), r.text1(), r.text()}, title_line_);
    add([&](offline::ResultsWriter& w) { w.AddFile(r.id(), safe(title_line_)); });
    ++found_;
    return title_line_;
}

void ResultsRecorder::save() {
    write_out(0);
    writer_.reset();
    if (failure_ || !file_) {
        abandon();
        throw BoardError(failure_.value_or("no search was made"));
    }
    file_->take_name();
    abandon();
}

} // namespace board
