// The words the board says to a caller. Every text the board did not write
// itself (from its database, the caller or the plug-in) is shown safe.

#include "caller/dialogue.hpp"

#include "text/safe_text.hpp"

#include <charconv>
#include <files/tag_status.hpp>

namespace board {
namespace {

// "1 file", "2 files"
std::string count_of(size_t n, const std::string& thing) {
    // The plural is a bare "s", so pass only words that form it that way; 0 reads "0 files".
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// "KEYWORD.KQR", "KEYWORD.KQR and keyword.tag"
std::string names_of(const std::vector<std::string>& file_names) {
    std::string names;
    for (size_t i = 0; i < file_names.size(); ++i) {
        // Three names read "a, b and c", and an empty list gives an empty text. The names are
        // joined raw; whoever prints the result must pass it through shown().
        names += i == 0 ? "" : i + 1 == file_names.size() ? " and " : ", ";
        names += file_names[i];
    }
    return names;
}

} // namespace

std::string more_prompt() {
    return "-- More (Enter/Y: on, Q/N: stop) --";
}

std::string more_keys() {
    return "Please press Enter, Space or Y for more, Q or N to stop.";
}

std::optional<bool> Dialogue::wants_tagged_files() {
    // The derived dialogue's confirm() does the asking. Its empty answer is passed on as it is, so
    // the session can tell "still typing" from "no".
    return confirm("Do you want to download your tagged files now?");
}

std::optional<bool> Dialogue::wants_results_file() {
    return confirm("Take your results file home by ZMODEM now?");
}

std::optional<bool> Dialogue::wants_tag_file() {
    return confirm("Take your tag file home by ZMODEM now, with what became of each file?");
}

void Dialogue::connected(const std::string& first_name, const std::string& second_name,
                         const std::string& system_name, bool first_call) {
    // Kept for looking_for_new_files() and search_header(), which word themselves by it. Call this
    // before them, or a first caller is told of a last call.
    first_call_ = first_call;
    screen() << "Connected as " << shown(first_name) << " " << shown(second_name) << " to "
             << shown(system_name) << ".\n";
}

void Dialogue::already_on_line(const std::string& login) {
    screen() << shown(login) << " is already on line; the board takes one call of a caller at a "
             << "time. Please call again later.\n";
}

void Dialogue::login_time_over() {
    screen() << "\nThe time to log in is over: the call ends.\n";
}

void Dialogue::call_failed(const std::string& why) {
    screen() << "The board cannot go on with your call: " << shown(why) << "\n";
}

void Dialogue::stopped_answering() {
    screen() << "The keyword search stopped answering; the call ends.\n";
}

void Dialogue::goodbye() {
    screen() << "Goodbye.\n";
}

void Dialogue::looking_for_new_files() {
    screen() << "Looking for the files that are new since "
             << (first_call_ ? "you were added" : "your last call") << ".\n";
}

void Dialogue::search_header(const std::string& text, int32_t days_since_last_call) {
    // The plug-in counts at least a day, also since the caller was added.
    screen() << shown(text) << ": ";
    // The day count is left out on a first call, as there is no earlier call for it to refer to.
    if (first_call_) {
        screen() << "your first call.\n";
    } else {
        screen() << days_since_last_call << " day(s) since your last call.\n";
    }
}

void Dialogue::searching() {
    screen() << "Searching...\n";
}

void Dialogue::conference_heading(const std::string& name) {
    // Cut after shown(), so the width applies to the text the caller really sees.
    screen() << fitted(shown(name), columns()) << "\n";
}

void Dialogue::library_heading(const std::string& description) {
    // The indent is inside the cut, so it counts toward the width and the line still fits.
    screen() << fitted("  " + shown(description), columns()) << "\n";
}

void Dialogue::file_found(int32_t file_id, std::string_view title_line) {
    // Built in a line kept from file to file: a search shows one for every
    // file it finds.
    std::string& line = found_line_;
    // Replaces the line of the file before with the indent; appending instead would repeat every
    // earlier file.
    line.assign(4, ' ');
    // Enough for any 32-bit id, which takes at most 11 characters with its sign.
    char digits[16];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, file_id).ptr);
    line += "  ";
    append_shown(line, title_line);
    // Cut before the newline is added, so that a long title cannot cost the line its end.
    fit(line, columns());
    line += '\n';
    screen().write(line.data(), static_cast<std::streamsize>(line.size()));
}

void Dialogue::halting(size_t found) {
    // Comes before the summary, so that a dialogue which overrides it can close the listing first;
    // the base version does nothing. The other ends of a search keep the same order.
    listing_ended();
    screen() << "> halt after " << count_of(found, "file") << "\n";
}

void Dialogue::results_saved(size_t found, const std::filesystem::path& results_file) {
    listing_ended();
    screen() << count_of(found, "file") << " found. Results file: " << shown(results_file.string())
             << "\n";
}

void Dialogue::results_not_saved(size_t found, const std::string& error) {
    listing_ended();
    screen() << count_of(found, "file")
             << " found. The results file could not be written: " << shown(error) << "\n";
}

void Dialogue::search_stopped() {
    listing_ended();
    screen() << "The search was stopped.\n";
}

void Dialogue::nothing_to_search(bool board_has_none) {
    screen() << (board_has_none ? "The board has no conferences yet: there is nothing to search.\n"
                                : "No conference is open to you.\n");
}

void Dialogue::conference_not_offered(int32_t conference_id) {
    // Only the number is given, not a name, because the conference chosen was not among those
    // offered.
    screen() << "Conference " << conference_id
             << " is not one you may search; nothing was searched.\n";
}

void Dialogue::not_offered(int32_t file_id) {
    screen() << "File " << file_id
             << " is not among the files offered to you in this call; search for it first.\n";
}

void Dialogue::sent_already(int32_t file_id) {
    screen() << "File " << file_id << " was sent to you already in this call.\n";
}

void Dialogue::details(const FileDetails& f) {
    screen() << "File " << f.file_id << ": " << shown(f.file_name) << "  " << shown(f.title) << "\n"
             << "  " << f.size << " bytes, dated " << shown(f.file_date) << " "
             << shown(f.file_time) << ", uploaded " << shown(f.uploaded) << "\n"
             << "  Price " << shown(f.price_text) << (f.free ? " (free download)" : "")
             << ", downloaded " << count_of(static_cast<size_t>(f.dl_count), "time") << "\n";
    // Without a description no line is written, rather than an indented blank one.
    if (!f.description.empty()) {
        screen() << "  " << shown(f.description) << "\n";
    }
}

void Dialogue::downloading(const std::string& text) {
    screen() << shown(text) << "\n";
}

void Dialogue::download_refused(int16_t tag_status) {
    // The words come from the tag status, so a refused download reads the same as that status in
    // tagged_status().
    screen() << offline::TagStatusText(tag_status) << "\n";
}

void Dialogue::handed_over(const DownloadOutcome& o) {
    const std::string name = shown(o.file_name);
    // Sent and unknown_file write whole sentences and return. The other kinds write a sentence
    // without its full stop and break, to share the ending after the switch. There is no default,
    // so a new kind without a case would print only that ending. The sysop_note is not shown here,
    // as it is meant for the sysop.
    switch (o.kind) {
    case DownloadOutcome::Kind::sent:
        screen() << "Sent " << name << " (" << o.size << " bytes)";
        // The target is empty when the file went over the line, and the sentence then ends after
        // the size.
        if (!o.target.empty()) {
            screen() << " to " << shown(o.target.string());
        }
        screen() << ".\n";
        return;
    case DownloadOutcome::Kind::unknown_file:
        // Names the file by its number, since the board has no record to take a name from.
        screen() << "The board has no file " << o.file_id << " to send.\n";
        return;
    case DownloadOutcome::Kind::missing:
        screen() << "The file " << name << " is missing from its library's folder";
        break;
    case DownloadOutcome::Kind::outside:
        screen() << "The file " << name << " lies outside the board's drives";
        break;
    case DownloadOutcome::Kind::not_regular:
        screen() << "The file " << name << " in its library's folder is no regular file";
        break;
    case DownloadOutcome::Kind::other_size:
        screen() << "The file " << name << " on disk is not the size of its record";
        break;
    case DownloadOutcome::Kind::no_space:
        screen() << "There is no space left for " << name << " in your downloads folder ("
                 << shown(o.error) << ")";
        break;
    case DownloadOutcome::Kind::copy_failed:
        screen() << "Could not send " << name << ": " << shown(o.error);
        break;
    case DownloadOutcome::Kind::not_delivered:
        screen() << "The transfer of " << name << " did not complete (" << shown(o.error) << ")";
        break;
    case DownloadOutcome::Kind::busy:
        // The promise that the file stays tagged has to agree with DownloadOutcome::tag_status(),
        // here and for unrecorded. The error text is left out of both messages.
        screen() << "The board is busy (another program holds its database), so " << name
                 << " could not be sent now; it stays tagged for your next call";
        break;
    case DownloadOutcome::Kind::unrecorded:
        screen() << "The board cannot record downloads now, so " << name
                 << " could not be sent; it stays tagged for your next call";
        break;
    }
    // Completes the sentence begun in the switch, as in "The file X is missing from its library's
    // folder; nothing was sent or charged."
    screen() << "; nothing was sent or charged.\n";
}

void Dialogue::forwarded(int32_t file_id) {
    screen() << "File " << file_id << " is forwarded to the sysop.\n";
}

void Dialogue::no_tagged_files() {
    screen() << "You have no tagged files.\n";
}

void Dialogue::tag_file_unreadable(const std::string& error) {
    screen() << "Your tag file cannot be read: " << shown(error) << "\n";
}

void Dialogue::tagged_files(size_t tagged, size_t waiting) {
    // With 3 tagged and 1 waiting this reads "You have 3 tagged files, 1 not downloaded yet."
    screen() << "You have " << count_of(tagged, "tagged file") << ", " << waiting
             << " not downloaded yet.\n";
}

void Dialogue::tagged_status(int32_t file_id, int16_t status) {
    screen() << "File " << file_id << ": " << offline::TagStatusText(status) << "\n";
}

void Dialogue::tag_file_not_updated(const std::string& error) {
    screen() << "Your tag file could not be updated: " << shown(error) << "\n";
}

void Dialogue::tag_file_deleted() {
    screen() << "All your tagged files are downloaded; your tag file is deleted.\n";
}

void Dialogue::not_downloaded(const std::string& text) {
    listing_ended();
    screen() << shown_lines(text) << "\n";
}

void Dialogue::sending(const std::string& file_name) {
    // Closes any listing before the caller is told to act, so that the instruction is not held up
    // behind unread text.
    listing_ended();
    screen() << "Sending " << shown(file_name)
             << " by ZMODEM: start your ZMODEM download now (Ctrl-X five times cancels).\n"
             << std::flush;
}

void Dialogue::sent(const std::string& file_name) {
    screen() << "Sent " << shown(file_name) << ".\n";
}

void Dialogue::transfer_failed(const std::string& file_name, const std::string& why) {
    screen() << "The transfer of " << shown(file_name) << " did not complete: " << shown(why)
             << ".\n";
}

void Dialogue::sending(const std::vector<std::string>& file_names) {
    // Joins the names and hands them to the overload for one file, which closes the listing, makes
    // the text safe and flushes. Calling shown() here too would apply it twice. The batch forms of
    // sent() and transfer_failed() work the same way.
    sending(names_of(file_names));
}

void Dialogue::sent(const std::vector<std::string>& file_names) {
    sent(names_of(file_names));
}

void Dialogue::transfer_failed(const std::vector<std::string>& file_names, const std::string& why) {
    transfer_failed(names_of(file_names), why);
}

void Dialogue::no_results_file() {
    screen() << "You have no results file yet: search first.\n";
}

void Dialogue::receiving_tag_file() {
    // Flushed for the same reason as in sending(): the caller has to see it before starting the
    // upload.
    screen() << "Send your tag file keyword.tag: start your ZMODEM upload now (Ctrl-X five times "
                "cancels).\n"
             << std::flush;
}

void Dialogue::finishing_upload() {
    screen() << "Your upload is in; the board is finishing it.\n";
}

void Dialogue::tag_file_received(size_t pairs) {
    // The count is of the pairs in the file, so 1 reads "1 tagged file".
    screen() << "Your tag file is received: " << count_of(pairs, "tagged file")
             << ". Call again to download them.\n";
}

void Dialogue::upload_refused(const std::string& why) {
    // The last sentence holds only if the old tag file is still untouched, so an upload must be
    // refused before anything replaces that file.
    screen() << "Your upload is refused: " << shown(why) << ". Your tag file stays as it was.\n";
}

} // namespace board
