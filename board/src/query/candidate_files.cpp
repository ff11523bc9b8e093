#include "query/candidate_files.hpp"

#include "db/search_index.hpp"

#include <algorithm>

namespace board {

void CandidateFiles::start(SearchReads* reads, SearchFilter filter) {
    stop();
    std::optional<std::string> query;
    if (filter.kind == SearchFilter::Kind::holding_text) {
        query = filter.text.size() < 3 ? short_text_query(filter.text) : match_query(filter.text);
    }
    if (reads != nullptr && filter.kind != SearchFilter::Kind::every_file) {
        reads_ = reads;
        filter_ = std::move(filter);
        match_query_ = std::move(query);
    }
}

void CandidateFiles::stop() {
    reads_ = nullptr;
    read_ = false;
    std::vector<int32_t>().swap(files_);
    std::vector<std::pair<int32_t, size_t>>().swap(libraries_);
}

void CandidateFiles::read_all() {
    std::vector<std::pair<int32_t, int32_t>> found;
    auto keep = [&found](int32_t lib_id, int32_t file_id) { found.emplace_back(lib_id, file_id); };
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
    // The index gives its files in order of their keys, mostly in the order
    // wanted already.
    if (!std::is_sorted(found.begin(), found.end())) {
        std::sort(found.begin(), found.end());
    }
    found.erase(std::unique(found.begin(), found.end()), found.end());
    files_.clear();
    libraries_.clear();
    files_.reserve(found.size());
    for (const auto& [lib_id, file_id] : found) {
        if (libraries_.empty() || libraries_.back().first != lib_id) {
            libraries_.emplace_back(lib_id, files_.size());
        }
        files_.push_back(file_id);
    }
    read_ = true;
}

std::span<const int32_t> CandidateFiles::of_library(int32_t lib_id) const {
    auto library = std::lower_bound(
        libraries_.begin(), libraries_.end(), lib_id,
        [](const std::pair<int32_t, size_t>& l, int32_t id) { return l.first < id; });
    if (library == libraries_.end() || library->first != lib_id) {
        return {};
    }
    size_t end =
        std::next(library) == libraries_.end() ? files_.size() : std::next(library)->second;
    return std::span<const int32_t>(files_).subspan(library->second, end - library->second);
}

bool CandidateFiles::visit_library(BoardStore& store, int32_t lib_id,
                                   const BoardStore::FileVisit& visit) {
    if (reads_ == nullptr) {
        return false;
    }
    // A library without candidates in lists read from the board as it is
    // now is answered at once: its list would be empty in any snapshot.
    if (read_ && reads_->version() == read_at_ && of_library(lib_id).empty()) {
        return true;
    }
    SearchReads::Snapshot snapshot(*reads_);
    BoardVersion now = reads_->version();
    if (!read_ || now != read_at_) {
        // What another program wrote may have been the end of a part of the
        // index: then every list is whole again.
        if (!has_search_index(reads_->database())) {
            stop();
            return false;
        }
        read_all();
        read_at_ = now;
    }
    // An entry the index still has for a file replaced by a writer without
    // recursive triggers may name the file's old library.
    std::span<const int32_t> ids = of_library(lib_id);
    if (ids.empty()) {
        return true;
    }
    // Files that lie close together in the table are read in one pass over
    // their part of it, the others looked up one by one.
    int64_t spread = int64_t{ids.back()} - ids.front() + 1;
    if (spread <= int64_t{8} * static_cast<int64_t>(ids.size())) {
        size_t next = 0;
        store.visit_file_range(ids.front(), ids.back(), [&](const FileView& f) {
            while (next < ids.size() && ids[next] < f.id) {
                ++next;
            }
            if (next < ids.size() && ids[next] == f.id && f.lib_id == lib_id) {
                visit(f);
            }
        });
        return true;
    }
    store.visit_files(ids, [&](const FileView& f) {
        if (f.lib_id == lib_id) {
            visit(f);
        }
    });
    return true;
}

} // namespace board
