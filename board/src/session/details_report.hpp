#pragma once
// A file's details as the plug-in reports them (main, dates, text pieces,
// end), shown to the caller once complete.

#include <keyword/record_codec.hpp>
#include <ostream>
#include <string>

namespace board {

using keyword::RequestRecord;

class DetailsReport {
  public:
    void main_part(const RequestRecord& r);
    void dates(const RequestRecord& r);
    void text_piece(const RequestRecord& r) { description_ += r.text(); }
    void show(std::ostream& screen, int32_t file_id) const;

    int32_t host_value() const { return host_value_; }
    void clear() { *this = DetailsReport(); }

  private:
    std::string file_name_, title_, uploaded_, price_text_, file_date_, file_time_;
    std::string description_;
    int32_t size_ = 0, dl_count_ = 0, host_value_ = 0;
    bool free_ = false;
};

} // namespace board
