// The words the board says to a caller.

#include "caller/dialogue.hpp"

#include <files/tag_status.hpp>

namespace board {
namespace {

// "1 file", "2 files"
std::string count_of(size_t n, const std::string& thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

} // namespace

std::optional<bool> Dialogue::wants_tagged_files() {
    return confirm("Do you want to download your tagged files now?");
}

std::optional<bool> Dialogue::wants_results_file() {
    return confirm("Take your results file home by ZMODEM now?");
}

void Dialogue::connected(const std::string& first_name, const std::string& second_name,
                         const std::string& system_name) {
    screen() << "Connected as " << first_name << " " << second_name << " to " << system_name
             << ".\n";
}

void Dialogue::stopped_answering() {
    screen() << "The keyword search stopped answering; the call ends.\n";
}

void Dialogue::goodbye() {
    screen() << "Goodbye.\n";
}

void Dialogue::looking_for_new_files() {
    screen() << "Looking for the files that are new since your last call.\n";
}

void Dialogue::search_header(const std::string& text, int32_t days_since_last_call) {
    screen() << text << ": " << days_since_last_call << " day(s) since your last call.\n";
}

void Dialogue::searching() {
    screen() << "Searching...\n";
}

void Dialogue::conference_heading(const std::string& name) {
    screen() << name << "\n";
}

void Dialogue::library_heading(const std::string& description) {
    screen() << "  " << description << "\n";
}

void Dialogue::file_found(int32_t file_id, const std::string& title_line) {
    screen() << "    " << file_id << "  " << title_line << "\n";
}

void Dialogue::halting(size_t found) {
    screen() << "> halt after " << count_of(found, "file") << "\n";
}

void Dialogue::results_saved(size_t found, const std::filesystem::path& results_file) {
    screen() << count_of(found, "file") << " found. Results file: " << results_file.string()
             << "\n";
}

void Dialogue::results_not_saved(size_t found, const std::string& error) {
    screen() << count_of(found, "file")
             << " found. The results file could not be written: " << error << "\n";
}

void Dialogue::search_stopped() {
    screen() << "The search was stopped.\n";
}

void Dialogue::no_such_file(int32_t file_id) {
    screen() << "The board has no file " << file_id << ".\n";
}

void Dialogue::details(const FileDetails& f) {
    screen() << "File " << f.file_id << ": " << f.file_name << "  " << f.title << "\n"
             << "  " << f.size << " bytes, dated " << f.file_date << " " << f.file_time
             << ", uploaded " << f.uploaded << "\n"
             << "  Price " << f.price_text << (f.free ? " (free download)" : "") << ", downloaded "
             << count_of(static_cast<size_t>(f.dl_count), "time") << "\n";
    if (!f.description.empty()) {
        screen() << "  " << f.description << "\n";
    }
}

void Dialogue::downloading(const std::string& text) {
    screen() << text << "\n";
}

void Dialogue::download_refused(int16_t tag_status) {
    screen() << offline::TagStatusText(tag_status) << "\n";
}

void Dialogue::handed_over(const DownloadOutcome& o) {
    switch (o.kind) {
    case DownloadOutcome::Kind::sent:
        screen() << "Sent " << o.file_name << " (" << o.size << " bytes)";
        if (!o.target.empty()) {
            screen() << " to " << o.target.string();
        }
        screen() << ".\n";
        break;
    case DownloadOutcome::Kind::not_delivered:
        screen() << "The transfer of " << o.file_name << " did not complete (" << o.error
                 << "); nothing was charged.\n";
        break;
    case DownloadOutcome::Kind::copy_failed:
        screen() << "Could not copy " << o.file_name << ": " << o.error << ".\n";
        break;
    case DownloadOutcome::Kind::missing:
        screen() << "The file " << o.file_name
                 << " is missing from its library's folder; nothing was sent or charged.\n";
        break;
    case DownloadOutcome::Kind::unknown_file:
        screen() << "The board has no file " << o.file_id << " to send.\n";
        break;
    }
}

void Dialogue::forwarded(int32_t file_id) {
    screen() << "File " << file_id << " is forwarded to the sysop.\n";
}

void Dialogue::no_tagged_files() {
    screen() << "You have no tagged files.\n";
}

void Dialogue::tag_file_unreadable(const std::string& error) {
    screen() << "Your tag file cannot be read: " << error << "\n";
}

void Dialogue::tagged_files(size_t tagged, size_t waiting) {
    screen() << "You have " << count_of(tagged, "tagged file") << ", " << waiting
             << " not downloaded yet.\n";
}

void Dialogue::tagged_status(int32_t file_id, int16_t status) {
    screen() << "File " << file_id << ": " << offline::TagStatusText(status) << "\n";
}

void Dialogue::tag_file_not_updated(const std::string& error) {
    screen() << "Your tag file could not be updated: " << error << "\n";
}

void Dialogue::tag_file_deleted() {
    screen() << "All your tagged files are downloaded; your tag file is deleted.\n";
}

void Dialogue::not_downloaded(const std::string& text) {
    screen() << text << "\n";
}

void Dialogue::sending(const std::string& file_name) {
    screen() << "Sending " << file_name << " by ZMODEM: start your ZMODEM download now.\n"
             << std::flush;
}

void Dialogue::sent(const std::string& file_name) {
    screen() << "Sent " << file_name << ".\n";
}

void Dialogue::transfer_failed(const std::string& file_name, const std::string& why) {
    screen() << "The transfer of " << file_name << " did not complete: " << why << ".\n";
}

void Dialogue::no_results_file() {
    screen() << "You have no results file yet: search first.\n";
}

void Dialogue::receiving_tag_file() {
    screen() << "Send your tag file keyword.tag by ZMODEM now.\n" << std::flush;
}

void Dialogue::tag_file_received(size_t pairs) {
    screen() << "Your tag file is received: " << count_of(pairs, "tagged file")
             << ". Call again to download them.\n";
}

void Dialogue::upload_refused(const std::string& why) {
    screen() << "Your upload is refused: " << why << ". Your tag file stays as it was.\n";
}

} // namespace board
