#include "session/details_report.hpp"

namespace board {

void DetailsReport::main_part(const RequestRecord& r) {
    dl_count_ = static_cast<uint16_t>(r.value());
    uploaded_ = r.text1();
    price_text_ = r.text2();
    size_ = r.number();
    file_name_ = r.file_name();
    title_ = r.text();
    host_value_ = r.extra();
}

void DetailsReport::dates(const RequestRecord& r) {
    file_date_ = r.text1();
    file_time_ = r.text2();
    free_ = r.free() != 0;
}

void DetailsReport::show(std::ostream& screen, int32_t file_id) const {
    screen << "File " << file_id << ": " << file_name_ << "  " << title_ << "\n"
           << "  " << size_ << " bytes, dated " << file_date_ << " " << file_time_ << ", uploaded "
           << uploaded_ << "\n"
           << "  Price " << price_text_ << (free_ ? " (free download)" : "") << ", downloaded "
           << dl_count_ << " time" << (dl_count_ == 1 ? "" : "s") << "\n";
    if (!description_.empty()) {
        screen << "  " << description_ << "\n";
    }
}

} // namespace board
