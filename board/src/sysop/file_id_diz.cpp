/*
 * Opens an archive with libarchive, walks its first entries and returns the lines of the first one
 * named FILE_ID.DIZ. The handle from reader() is owned by a unique_ptr, so each return path frees
 * it. A file that does not open, a failed read and an archive without the entry give the same
 * empty result.
 */
#include "sysop/file_id_diz.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <sstream>
#include <strings.h>

namespace board {
namespace {

constexpr int entries_looked_at = 64;
// A longer text is cut here, not refused.
constexpr size_t diz_bytes = 16 * 1024;

struct ArchiveClose {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveClose>;

// Only formats that read the archive's own bytes: mtree would open the
// files a text names, and raw takes any file for an archive.
Archive reader() {
    Archive a(archive_read_new());
    if (!a) {
        return a;
    }
    archive* r = a.get();
    // Filters undo compression around a format, so a gzipped tar is read like a plain one.
    archive_read_support_filter_all(r);
    for (auto add : {archive_read_support_format_zip, archive_read_support_format_7zip,
                     archive_read_support_format_rar, archive_read_support_format_rar5,
                     archive_read_support_format_lha, archive_read_support_format_cab,
                     archive_read_support_format_tar, archive_read_support_format_cpio,
                     archive_read_support_format_iso9660, archive_read_support_format_ar,
                     archive_read_support_format_xar}) {
        add(r);
    }
    return a;
}

} // namespace

std::optional<std::vector<std::string>> file_id_diz(const std::filesystem::path& file) {
    Archive a = reader();
    if (!a || archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) {
        return std::nullopt;
    }
    archive_entry* entry = nullptr;
    // A header result other than ARCHIVE_OK, a warning included, ends the search.
    for (int i = 0;
         i < entries_looked_at && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK; ++i) {
        const char* name = archive_entry_pathname(entry);
        // The whole path is compared, ignoring case: "file_id.diz" matches, "docs/FILE_ID.DIZ"
        // does not.
        if (!name || strcasecmp(name, "FILE_ID.DIZ") != 0) {
            continue;
        }
        std::string text(diz_bytes, '\0');
        size_t read = 0;
        // A read may return less than asked for, so it repeats until the data ends or the buffer
        // is full.
        while (read < text.size()) {
            la_ssize_t n = archive_read_data(a.get(), text.data() + read, text.size() - read);
            if (n < 0) {
                return std::nullopt;
            }
            if (n == 0) {
                break;
            }
            read += static_cast<size_t>(n);
        }
        text.resize(read);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Lines of a DOS text keep their trailing carriage return here; texts_of strips it.
            lines.push_back(line);
        }
        return lines;
    }
    return std::nullopt;
}

} // namespace board
