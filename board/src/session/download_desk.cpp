/*
 * Carries out one download from lookup to charge. hand_over has take_out find and open the library
 * file, and a refusal is journaled and returned at once. Otherwise it begins a journal entry, and
 * copy_and_charge works through that entry with the open source. The same outcome is passed down
 * and filled in on the way, so each early return already tells why nothing was sent.
 */
#include "session/download_desk.hpp"

#include "disk/disk_error.hpp"
#include "disk/fault_point.hpp"
#include "disk/new_file.hpp"
#include "site/caller_files.hpp"
#include "site/library_file.hpp"

#include <keyword/keyword.h>

namespace board {
namespace {

DownloadOutcome::Kind kind_of(LibraryFileRefusal::Kind refusal) {
    switch (refusal) {
    case LibraryFileRefusal::Kind::outside:
        return DownloadOutcome::Kind::outside;
    case LibraryFileRefusal::Kind::not_regular:
        return DownloadOutcome::Kind::not_regular;
    case LibraryFileRefusal::Kind::other_size:
        return DownloadOutcome::Kind::other_size;
    case LibraryFileRefusal::Kind::missing:
    case LibraryFileRefusal::Kind::unreadable:
        break;
    }
    // To the caller a file the board cannot read is as good as missing; the
    // sysop is told why.
    return DownloadOutcome::Kind::missing;
}

} // namespace

// No space, undelivered, busy and unrecorded keep the file tagged; the other kinds, copy_failed
// among them, give no such file.
int16_t DownloadOutcome::tag_status() const {
    return kind == Kind::no_space || kind == Kind::not_delivered || kind == Kind::busy ||
                   kind == Kind::unrecorded
               ? KW_TAG_TAGGED
               : KW_TAG_NO_SUCH_FILE;
}

// An empty result means nothing is to be sent and `outcome` says why. An unknown ID leaves before
// the journal is touched, as there is no file row to record.
std::optional<Handout> DownloadDesk::take_out(int64_t caller_id, int32_t file_id,
                                              DownloadOutcome& outcome) {
    outcome = DownloadOutcome{};
    outcome.file_id = file_id;
    auto file = site_.board().file(file_id);
    if (!file) {
        return std::nullopt;
    }
    auto library = site_.board().library(file->lib_id);
    auto base = dos_base_name(file->name);
    outcome.file_name = base ? *base : file->name;
    outcome.size = file->size;
    // Stands until a refusal or copy_and_charge sets another kind.
    outcome.kind = DownloadOutcome::Kind::missing;
    int32_t now = site_.clock().now();
    if (!library || !base) {
        site_.journal().refuse(caller_id, *file, now);
        return std::nullopt;
    }
    auto opened = open_library_file(site_.drives(), library->path, *base, file->size);
    if (auto* refusal = std::get_if<LibraryFileRefusal>(&opened)) {
        outcome.kind = kind_of(refusal->kind);
        if (refusal->kind != LibraryFileRefusal::Kind::missing) {
            outcome.sysop_note =
                "file " + std::to_string(file->id) + " was not sent: " + refusal->sysop_text;
        }
        site_.journal().refuse(caller_id, *file, now);
        return std::nullopt;
    }
    // The open file travels with the handout, so the copy reads the very file that was checked
    // instead of opening its path again.
    return Handout{*file, *base, std::move(std::get<LibraryFile>(opened))};
}

DownloadOutcome DownloadDesk::hand_over(int64_t caller_id, const Folder& home, int32_t file_id,
                                        bool tagged) {
    DownloadOutcome outcome;
    std::optional<Handout> handout = take_out(caller_id, file_id, outcome);
    if (!handout) {
        return outcome;
    }
    int32_t now = site_.clock().now();
    // The folder comes before the journal entry, so a failure here needs only a refusal and leaves
    // nothing to undo.
    std::optional<Folder> downloads;
    try {
        downloads = home.inside(downloads_leaf, true);
    } catch (const DiskError& e) {
        outcome.kind = DownloadOutcome::Kind::copy_failed;
        outcome.error = e.what();
        site_.journal().refuse(caller_id, handout->file, now);
        return outcome;
    }
    JournalEntry entry =
        site_.journal().begin(caller_id, handout->file, now, handout->base, tagged);
    fault_point("download-pending");
    copy_and_charge(outcome, entry, handout->source.fd.get(), *downloads);
    return outcome;
}

void DownloadDesk::copy_and_charge(DownloadOutcome& outcome, const JournalEntry& entry, int source,
                                   const Folder& downloads) {
    // Tells the handler below how far the steps got: a failed copy is undone, a failed take_name
    // after the charge is refunded.
    bool charged = false;
    try {
        NewFile copy(downloads, entry.target, entry.part_name(), "copy");
        copy.copy_from(source, entry.bytes);
        copy.complete();
        fault_point("download-copied");
        site_.journal().charge(entry);
        charged = true;
        fault_point("download-charged");
        // Naming comes after the charge, so the file does not appear under its target name while
        // still uncharged.
        copy.take_name();
    } catch (const DiskError& e) {
        // Nothing reached the caller; the new file is gone with `copy`.
        if (charged) {
            site_.journal().refund(entry);
        } else {
            site_.journal().undo(entry);
        }
        outcome.kind =
            e.out_of_space() ? DownloadOutcome::Kind::no_space : DownloadOutcome::Kind::copy_failed;
        outcome.error = e.what();
        return;
    }
    fault_point("download-named");
    // Outside the try on purpose: the file is in place by now, and a failure here must not refund
    // it.
    site_.journal().finish(entry);
    outcome.kind = DownloadOutcome::Kind::sent;
    outcome.target = downloads.path() / entry.target;
}

} // namespace board
