#pragma once
// Where a caller's call stands between two entry-point calls: what the board
// does at the line's next turn, what it waits for, and which phases follow.
// A call is in one phase at a time; CallerSession::enter is the only place
// that changes it, and once the call is ending nothing leads back.
//
// A transfer over the line or a caller still typing holds the call in its
// phase: the line's turns do nothing until it has ended.
//
// In every phase before ending, a plug-in that stays quiet for the session's
// limit of calls gives the caller the turn (choosing; in a tagged run, which
// has no menu, cmdExit); a second quiet spell ends the call.

namespace board {

enum class Phase {
    // Opens the caller's folder, takes the caller's session lock and settles
    // the caller's books, then runs PLUGTYPE and the package list. Then:
    // starting; ended for a caller already on line.
    connecting,
    // Runs the plug-in's steps and delivers its answers; waits for its start
    // request. Then: choosing (rqStartPlain), listing (rqStartNew),
    // tagged_run, confirming_tagged_run or leaving (rqStartTagged).
    starting,
    // Asks the caller for a wish and hands it to the plug-in. Then:
    // listing, showing, downloading, forwarding, leaving; choosing again for
    // a file the board does not have.
    choosing,
    // Sends cmdPrepareSearch; waits for rqConfListEnd. Then:
    // choosing_conferences.
    listing,
    // Waits for the caller's choice among the conferences offered, then
    // sends it with cmdStartSearch. Then: searching.
    choosing_conferences,
    // Sends the selection and cmdStartSearch; waits for rqSearchDone or
    // rqSearchStopped. Then: choosing, or offering_results on a line;
    // halting once the files the caller wanted are found.
    searching,
    // Sends cmdHaltSearch, ahead of the answers still due. Then: searching,
    // which waits for rqSearchStopped.
    halting,
    // Sends cmdShowFile; waits for rqDetailsEnd. Then: choosing.
    showing,
    // Sends cmdDownloadFile; waits for rqDownloading or a refusal. Then:
    // choosing.
    downloading,
    // Sends cmdForwardFile, which the plug-in does not answer. Then:
    // choosing, after the call that sent it.
    forwarding,
    // The tag file asks the caller first: waits for the answer. Then:
    // tagged_run, or leaving when the caller puts the run off.
    confirming_tagged_run,
    // Relays the tag file pair by pair; waits for rqNextTagged and
    // rqTaggedStatus, and after rqNotDownloaded or cmdTaggedDone for rqEnd.
    // Then: ending.
    tagged_run,
    // Sends cmdExit or cmdClose; waits for rqEnd. Then: ending.
    leaving,
    // A search on a line wrote the results file: waits for the caller's
    // answer whether to take it home now, and sends it. Then: choosing.
    offering_results,
    // rqEnd was filed: the rest of that call's work is done, then the call
    // ends. Then: ended, or offering_tag_file on a line after a tagged run
    // that kept the tag file.
    ending,
    // The instance is destroyed and the tag file written: waits for the
    // caller's answer whether to take it home now, and sends it. Then:
    // sending_tag_file, or ended.
    offering_tag_file,
    // Waits until the tag file has travelled. Then: ended.
    sending_tag_file,
    // The instance is destroyed and, for a call that ended as it should,
    // the caller's last call recorded; the line's turns do nothing. A failure
    // of the board on the line leads here from any phase.
    ended,
};

} // namespace board
