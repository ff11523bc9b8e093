/*
 * Packs file records into a vector of numbers and one string of texts, and rebuilds a FileView on
 * request whose texts point into that string. Records are added first, then sorted once, before
 * of_library() searches them by halves.
 */
#include "query/held_files.hpp"

#include <algorithm>

namespace board {

void HeldFiles::add(const FileView& f) {
    auto kept = [this](std::string_view text) {
        // The offset is taken before the append: with 10 bytes held, a five-byte name gets {10, 5}
        // and the next text starts at 15.
        TextSpan span{static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
        texts_ += text;
        return span;
    };
    files_.push_back({f.id, f.lib_id, f.dl_count, f.file_date, f.ul_date, f.size, f.free, f.price,
                      kept(f.name), kept(f.title), kept(f.description)});
}

FileView HeldFiles::operator[](size_t index) const {
    const FileFields<TextSpan>& f = files_[index];
    auto text = [this](TextSpan span) {
        return std::string_view(texts_).substr(span.at, span.size);
    };
    return {f.id,   f.lib_id, f.dl_count,   f.file_date,   f.ul_date,          f.size,
            f.free, f.price,  text(f.name), text(f.title), text(f.description)};
}

size_t HeldFiles::bytes() const {
    // Capacity, not size, so room grown but not yet filled counts too.
    return files_.capacity() * sizeof(FileFields<TextSpan>) + texts_.capacity();
}

void HeldFiles::sort_by_library() {
    // Only the numbers and spans move; texts_ stays as it is, so the spans remain right.
    std::sort(files_.begin(), files_.end(), [](const auto& a, const auto& b) {
        return std::pair(a.lib_id, a.id) < std::pair(b.lib_id, b.id);
    });
}

std::pair<size_t, size_t> HeldFiles::of_library(int32_t lib_id) const {
    auto from = std::lower_bound(files_.begin(), files_.end(), lib_id,
                                 [](const auto& f, int32_t id) { return f.lib_id < id; });
    // A library without records gives two equal positions, an empty range.
    auto to = std::upper_bound(from, files_.end(), lib_id,
                               [](int32_t id, const auto& f) { return id < f.lib_id; });
    return {static_cast<size_t>(from - files_.begin()), static_cast<size_t>(to - files_.begin())};
}

void HeldFiles::clear() {
    std::vector<FileFields<TextSpan>>().swap(files_);
    std::string().swap(texts_);
}

} // namespace board
