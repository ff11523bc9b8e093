/*
 * Narrows the file lists of one running search to the files the index names for it. start() only
 * keeps the filter and its query; the first visit_library() reads the lists through read_all()
 * into keys_ or records_, and later visits answer from them until the board's version differs from
 * read_at_. library() leaves a note in checked_ that spares the visit right after it a version
 * check. While reads_ is null, visit_library() returns false and the record queries go straight to
 * the store.
 */
#include "query/candidate_files.hpp"

#include "db/search_index.hpp"

#include <algorithm>

namespace board {

void CandidateFiles::start(SearchReads* reads, SearchFilter filter) {
    stop();
    std::optional<std::string> query;
    if (filter.kind == SearchFilter::Kind::holding_text) {
        // Texts under three bytes take another form of query, so read_all() must split at the same
        // length. The query is built here because filter is moved from below.
        query = filter.text.size() < 3 ? short_text_query(filter.text) : match_query(filter.text);
    }
    // For every_file reads_ stays null and lists stay whole; no_file keeps it, and read_all() then
    // leaves an empty key list, which answers a library with no files.
    if (reads != nullptr && filter.kind != SearchFilter::Kind::every_file) {
        reads_ = reads;
        filter_ = std::move(filter);
        match_query_ = std::move(query);
    }
}

void CandidateFiles::stop() {
    reads_ = nullptr;
    read_ = false;
    keys_.reset();
    records_.reset();
    checked_.reset();
    // Swapping with an empty vector frees the storage, which clear() would keep.
    std::vector<LibraryRow>().swap(libraries_);
    std::vector<int32_t>().swap(library_ids_);
}

bool CandidateFiles::read_records_uploaded_since(BoardStore& store) {
    HeldFiles& records = records_.emplace();
    // A bound on the files read: the budget holds fewer records than this,
    // texts and all.
    auto most = static_cast<int64_t>(records_budget_ / sizeof(FileView));
    bool whole = store.visit_files_uploaded_since(filter_.since, most, [&](const FileView& f) {
        records.add(f);
        // The check follows the add, so the buffers may pass the budget by one growth before the
        // visit is told to end.
        return records.bytes() <= records_budget_;
    });
    if (!whole) {
        records_.reset();
        return false;
    }
    records.sort_by_library();
    return true;
}

void CandidateFiles::read_all(BoardStore& store) {
    keys_.reset();
    records_.reset();
    if (filter_.kind == SearchFilter::Kind::uploaded_since && read_records_uploaded_since(store)) {
        read_ = true;
        return;
    }
    std::deque<int64_t>& keys = keys_.emplace();
    auto keep = [&keys](int32_t lib_id, int32_t file_id) {
        // The library fills the upper 32 bits and the file ID, as unsigned, the lower. Library 2
        // with file 5 gives 8589934597; with file -1 it gives 12884901887, one below the first key
        // of library 3. Without the cast a negative ID would fall into the library before.
        keys.push_back(int64_t{lib_id} * (int64_t{1} << 32) + static_cast<uint32_t>(file_id));
    };
    switch (filter_.kind) {
    case SearchFilter::Kind::holding_text:
        if (filter_.text.size() < 3) {
            reads_->visit_files_holding_short(*match_query_, keep);
        } else {
            reads_->visit_files_holding(*match_query_, keep);
        }
        break;
    case SearchFilter::Kind::uploaded_since:
        reads_->visit_files_uploaded_since(filter_.since, keep);
        break;
    case SearchFilter::Kind::no_file:
    case SearchFilter::Kind::every_file:
        break;
    }
    // The text index gives its files in order of their keys already.
    if (!std::is_sorted(keys.begin(), keys.end())) {
        std::sort(keys.begin(), keys.end());
        // unique() drops only equal neighbours, so it must follow the sort.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    read_ = true;
}

std::span<const int32_t> CandidateFiles::of_library(int32_t lib_id) {
    library_ids_.clear();
    if (!keys_) {
        return library_ids_;
    }
    int64_t first = int64_t{lib_id} * (int64_t{1} << 32);
    auto from = std::lower_bound(keys_->begin(), keys_->end(), first);
    // The range covers each 32-bit file ID of the library. For lib_id 2147483647 its end is
    // exactly the greatest int64_t, so the sum cannot overflow.
    auto to = std::upper_bound(from, keys_->end(), first + 0xFFFFFFFF);
    for (auto key = from; key != to; ++key) {
        library_ids_.push_back(index_key(*key).file_id);
    }
    // In the keys' order a negative ID comes after the others.
    if (!library_ids_.empty() && library_ids_.back() < library_ids_.front()) {
        // IDs 3, 7 and -2 arrive in that order and become -2, 3, 7. IDs of one sign are in order
        // already, so comparing the ends is enough.
        std::sort(library_ids_.begin(), library_ids_.end());
    }
    return library_ids_;
}

void CandidateFiles::visit_held(int32_t lib_id, const BoardStore::FileVisit& visit) const {
    auto [first, last] = records_->of_library(lib_id);
    for (size_t i = first; i < last; ++i) {
        visit((*records_)[i]);
    }
}

bool CandidateFiles::visit_library(BoardStore& store, int32_t lib_id,
                                   const BoardStore::FileVisit& visit) {
    if (reads_ == nullptr) {
        return false;
    }
    // While the board is as it was when the lists were read, held records
    // and a library without candidates are answered at once.
    bool current = read_ && (checked_just_now(store, lib_id) || reads_->version() == read_at_);
    if (current && records_) {
        visit_held(lib_id, visit);
        return true;
    }
    // of_library() also fills library_ids_, which the visit at the end uses again if current still
    // holds.
    if (current && of_library(lib_id).empty()) {
        return true;
    }
    SearchReads::Snapshot snapshot(*reads_);
    BoardVersion now = reads_->version();
    // Compared again inside the snapshot, as a write may have come between the check above and the
    // snapshot.
    if (!read_ || now != read_at_) {
        // What another program wrote may have been the end of a part of the
        // index: then every list is whole again.
        if (!has_search_index(reads_->database())) {
            stop();
            return false;
        }
        read_all(store);
        // Set only after read_all() has returned: if it throws, the old version stays and the next
        // visit reads the lists again.
        read_at_ = now;
        // library_ids_ may come from the old keys, so it has to be gathered anew.
        current = false;
    }
    if (records_) {
        visit_held(lib_id, visit);
        return true;
    }
    // An entry the index still has for a file replaced by a writer without
    // recursive triggers may name the file's old library.
    store.visit_files(current ? library_ids_ : of_library(lib_id), [&](const FileView& f) {
        if (f.lib_id == lib_id) {
            visit(f);
        }
    });
    return true;
}

bool CandidateFiles::checked_just_now(BoardStore& store, int32_t lib_id) {
    // The note serves one visit: it is dropped whether it matches or not, and a second visit to
    // the same library goes by the version.
    bool checked =
        checked_ && checked_->lib_id == lib_id && checked_->changes == store.changes_made();
    checked_.reset();
    return checked;
}

std::vector<int32_t> CandidateFiles::library_ids(BoardStore& store, int32_t conf_id) {
    if (reads_ == nullptr) {
        return store.library_ids(conf_id);
    }
    SearchReads::Snapshot snapshot(*reads_);
    // Read in the same snapshot as the records, so that the version is the one they belong to.
    libraries_at_ = reads_->version();
    libraries_ = store.libraries_of(conf_id);
    std::vector<int32_t> ids;
    ids.reserve(libraries_.size());
    for (const LibraryRow& l : libraries_) {
        ids.push_back(l.id);
    }
    return ids;
}

std::optional<LibraryRow> CandidateFiles::library(BoardStore& store, int32_t lib_id) {
    checked_.reset();
    if (reads_ == nullptr) {
        return store.library(lib_id);
    }
    std::optional<LibraryRow> row;
    BoardVersion now;
    auto held = std::lower_bound(libraries_.begin(), libraries_.end(), lib_id,
                                 [](const LibraryRow& l, int32_t id) { return l.id < id; });
    if (held != libraries_.end() && held->id == lib_id) {
        now = reads_->version();
        if (now == libraries_at_) {
            row = *held;
        } else {
            // One version covers the whole list, so when one record is out of date none of the
            // others can be used either.
            std::vector<LibraryRow>().swap(libraries_);
        }
    }
    if (!row) {
        SearchReads::Snapshot snapshot(*reads_);
        now = reads_->version();
        row = store.library(lib_id);
    }
    // now is set on both ways here: a held row is taken only after the version is read, and
    // without a row the snapshot block reads it.
    if (read_ && now == read_at_) {
        checked_ = Checked{lib_id, store.changes_made()};
    }
    return row;
}

} // namespace board
