#pragma once
// What kwboard serve tells the sysop, on standard error: each line with the
// date and time it was said, unless standard error is systemd's journal,
// which stamps every line itself.

#include <ostream>
#include <streambuf>
#include <string>

namespace board {

class StampedLog : private std::streambuf, public std::ostream {
  public:
    StampedLog();

    // True when standard error is the journal's stream (JOURNAL_STREAM).
    static bool to_journal();

  private:
    int overflow(int c) override;
    int sync() override;

    bool stamped_;
    bool at_line_start_ = true;
};

} // namespace board
