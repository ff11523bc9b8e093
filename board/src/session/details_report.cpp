/*
 * Collects the parts of one file's details, which arrive in separate requests, and gives them out
 * as a whole when the end request names the file.
 */
#include "session/details_report.hpp"

#include <utility>

namespace board {

void DetailsReport::main_part(const RequestRecord& r) {
    details_.dl_count = static_cast<uint16_t>(r.value());
    details_.uploaded = r.text1();
    details_.price_text = r.text2();
    details_.size = r.number();
    details_.file_name = r.file_name();
    details_.title = r.text();
    host_value_ = r.extra();
}

void DetailsReport::dates(const RequestRecord& r) {
    details_.file_date = r.text1();
    details_.file_time = r.text2();
    details_.free = r.free() != 0;
}

FileDetails DetailsReport::finish(int32_t file_id) {
    // Emptying the report matters most for the description, which is appended to piece by piece
    // and would otherwise run on into the next file's.
    FileDetails done = std::exchange(details_, {});
    done.file_id = file_id;
    host_value_ = 0;
    return done;
}

} // namespace board
