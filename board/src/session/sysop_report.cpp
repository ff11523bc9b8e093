/*
 * Writes the sysop's lines to a stream the caller of these functions supplies, at two moments.
 * Before calls, an unwritable database stops everything with an exception, while a log problem or
 * a note on settled books is only printed. After a call, what the session gathered is printed kind
 * by kind, and a call without incidents prints nothing.
 */
#include "session/sysop_report.hpp"

#include "db/database.hpp"
#include "session/books.hpp"
#include "site/activity_log_check.hpp"
#include "text/safe_text.hpp"

namespace board {

void prepare_for_calls(BoardSite& site, std::ostream& out) {
    // Else each call would end at its first write, a caller's search done.
    if (auto part = unwritable_part(site.paths().database)) {
        throw BoardError("the board's database is read-only here: the board's user cannot write " +
                         part->string() + ", so no call could be recorded");
    }
    // A log problem costs only log lines, so it is reported and the preparation goes on.
    if (auto problem = activity_log_problem(site.paths())) {
        out << "kwboard: the activity log cannot be written (" << shown(*problem)
            << "); the keyword search's log lines will be lost\n";
    }
    for (const std::string& note : settle_idle_callers(site)) {
        out << "kwboard: " << shown(note) << "\n";
    }
}

void report_call(std::ostream& out, const std::string& login, const CallerSession& session) {
    for (const std::string& fault : session.faults()) {
        out << "kwboard: the plug-in broke a rule on " << login << "'s line: " << shown(fault)
            << "\n";
    }
    // A missing fields or filter prints as none without quotes, which keeps it apart from an empty
    // one, printed as "".
    for (const QueryRecord& q : session.line().refused_queries) {
        out << "kwboard: the board refused a query of the plug-in on " << login
            << "'s line and answered it with no data: table \"" << shown(q.table) << "\", fields "
            << (q.fields ? "\"" + shown(*q.fields) + "\"" : "none") << ", filter "
            << (q.filter ? "\"" + shown(*q.filter) + "\"" : "none") << "\n";
    }
    for (int32_t file_id : session.forwards()) {
        out << "kwboard: " << login << " forwarded file " << file_id
            << " to the sysop (kwboard forward list)\n";
    }
    for (const std::string& note : session.notes()) {
        out << "kwboard: on " << login << "'s line, " << shown(note) << "\n";
    }
    // However many quiet spells the session counted, the sysop gets one line.
    if (session.quiet_spells() > 0) {
        out << "kwboard: the keyword search went quiet on " << login
            << "'s line: it stopped asking and answering in a wait\n";
    }
    if (session.failure()) {
        out << "kwboard: " << login << "'s call ended early: " << shown(*session.failure()) << "\n";
    }
}

} // namespace board
