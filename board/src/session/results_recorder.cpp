/*
 * Turns a search's reports into the text of a results file. start opens the new file and makes the
 * writer; headings and found files reach that writer through add, its stream fills pending_, and a
 * full room is passed by overflow to write_out. A failed open or write does not stop the search
 * but waits in failure_ until save throws it. After save or abandon the recorder can be started
 * again.
 */
#include "session/results_recorder.hpp"

#include "errors/board_error.hpp"
#include "site/caller_files.hpp"
#include "text/safe_text.hpp"

#include <charconv>
#include <keyword/keyword.h>
#include <span>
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
    // A 32-bit size takes at most 11 characters with its sign, so to_chars cannot run out of room.
    char digits[16];
    auto length =
        static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, f.size).ptr - digits);
    padded(f.file_name, 12);
    // One space and a field of nine: 1234 has 4 digits and gets 6 spaces, while ten digits get a
    // single one.
    text.append(length < 9 ? 10 - length : 1, ' ');
    text.append(digits, length);
    text += "  ";
    padded(f.uploaded, 11);
    text += "  ";
    text += f.title;
}

void ResultsRecorder::Pending::make_room() {
    room_.resize(size_t{1} << 16);
    empty();
}

void ResultsRecorder::Pending::give_room_back() {
    // The swap frees the memory, which clear() would keep. With no put area the next character
    // goes to overflow, which refuses it.
    std::vector<char>().swap(room_);
    setp(nullptr, nullptr);
}

std::string_view ResultsRecorder::Pending::held() const {
    return {pbase(), static_cast<size_t>(pptr() - pbase())};
}

void ResultsRecorder::Pending::empty() {
    setp(room_.data(), room_.data() + room_.size());
}

ResultsRecorder::Pending::int_type ResultsRecorder::Pending::overflow(int_type c) {
    if (room_.empty()) {
        return traits_type::eof();
    }
    // write_out empties the room even when writing fails, so there is space for `c` afterwards.
    recorder_.write_out();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

void ResultsRecorder::abandon() {
    writer_.reset();
    file_.reset();
    pending_.give_room_back();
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
    pending_.make_room();
    // A stream that was refused a write stays bad until cleared, and would drop the new search's
    // text.
    out_.clear();
    writer_ = std::make_unique<offline::ResultsWriter>(
        out_, "Keyword Quarrix search results, " + heading.when, stripped(heading.search_wording),
        stripped(heading.system_name), stripped(heading.tag_folder));
}

void ResultsRecorder::write_out() {
    std::string_view held = pending_.held();
    // After a failure the text is discarded; this also guards file_, which is empty when start
    // could not open it.
    if (!held.empty() && !failure_) {
        try {
            file_->write(held);
        } catch (const BoardError& e) {
            failure_ = e.what();
        }
    }
    pending_.empty();
}

template <typename Write> void ResultsRecorder::add(Write write) {
    if (writer_) {
        write(*writer_);
    }
}

// The result may point into safe_text_, so it holds only until the next call.
std::string_view ResultsRecorder::safe(std::string_view text) {
    if (first_control(text) == text.size()) {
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
    // The texts where the record holds them, without a copy.
    std::span<const uint8_t> bytes(r.bytes(), KW_REQ_SIZE);
    auto text = [bytes](size_t offset, size_t width) {
        return keyword::text_view(bytes, offset, width);
    };
    results_title({r.id(), text(KW_REQ_FILENAME, KW_REQ_FILENAME_LEN), r.number(),
                   text(KW_REQ_TEXT1, KW_REQ_TEXT1_LEN), text(KW_REQ_TEXT, KW_REQ_TEXT_LEN)},
                  title_line_);
    // Only the file's copy is stripped; the returned line is as the record gave it.
    add([&](offline::ResultsWriter& w) { w.AddFile(r.id(), safe(title_line_)); });
    ++found_;
    return title_line_;
}

void ResultsRecorder::save() {
    // Writes the last bytes, which did not fill the room.
    write_out();
    writer_.reset();
    if (failure_ || !file_) {
        // abandon leaves failure_ alone, so the reason is still there to throw.
        abandon();
        throw BoardError(failure_.value_or("no search was made"));
    }
    file_->take_name();
    abandon();
}

} // namespace board
