#pragma once
// A sample board served on the line by kwboard as built, on a free port of
// this machine, with callers who have passwords; the tests call it with
// LineCaller.

#include "kwboard_runs.hpp"
#include "line_caller.hpp"
#include "line_load.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

class LineBoard : public KwboardRuns {
  protected:
    LineBoard();
    ~LineBoard() override;

    // Starts `kwboard serve`, with a short wait after a failed login unless
    // `more` gives one, and waits until it listens.
    void serve(const std::vector<std::string>& more = {});
    // Stops it with SIGTERM, as systemd does; what it wrote to the sysop.
    KwboardEnd stop();
    std::unique_ptr<LineCaller> connect();
    // A caller on line, the menu to come.
    std::unique_ptr<LineCaller> logged_in(const std::string& login);

    // A caller of the test's own with a password, its offline folder set.
    void add_line_caller(const std::string& login, const Account& account = {});
    static std::string password_of(const std::string& login) { return login + "-secret"; }

    // A folder of the caller's own PC.
    std::filesystem::path pc_folder(const std::string& login);
    // Tags files of the results file the caller took home with the offline
    // library, as the caller's offline reader does, and after them the ids
    // in `more`; returns the ids.
    std::vector<int32_t> tag_at_home(const std::string& login, size_t files, int32_t flags = 0,
                                     const std::vector<int32_t>& more = {});
    // Downloads of the caller's still pending or charged in the journal.
    size_t unsettled_downloads(const std::string& login);
    // A paid file of an open library (one that also meets `besides`, an SQL
    // condition's rest), made as large as given unless 0, so that its data
    // takes many reads of the caller's and outlasts what the sockets buffer.
    FileRow paid_file(size_t bytes = 0, const std::string& besides = "");

    std::optional<ServedBoard> server;
    uint16_t port = 0;
};

} // namespace board
