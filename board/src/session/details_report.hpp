#pragma once
// A file's details as the plug-in reports them (main, dates, text pieces,
// end), gathered until they are complete.

#include "caller/board_reports.hpp"

#include <cstdint>
#include <keyword/record_codec.hpp>

namespace board {

using keyword::RequestRecord;

class DetailsReport {
  public:
    void main_part(const RequestRecord& r);
    void dates(const RequestRecord& r);
    void text_piece(const RequestRecord& r) { details_.description += r.text(); }

    // The board's value of cmdShowFile, as rqDetailsMain returned it.
    int32_t host_value() const { return host_value_; }
    // rqDetailsEnd: the details of the file it names; the report starts
    // afresh.
    FileDetails finish(int32_t file_id);

  private:
    FileDetails details_;
    int32_t host_value_ = 0;
};

} // namespace board
