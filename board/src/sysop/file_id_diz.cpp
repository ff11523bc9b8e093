#include "sysop/file_id_diz.hpp"

#include "disk/file_descriptor.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace board {
namespace {

constexpr int entries_looked_at = 64;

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

// The archive's file, when it is a regular one: a FIFO put in its place
// since the folder was listed would hold the import.
FileDescriptor open_archive(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return {};
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Whether libarchive passes over an entry without unpacking it: by its
// stored size, in an archive that no filter (gzip, bzip2, xz...) wraps and
// whose entries are each stored apart. Elsewhere (a compressed tar, a 7-Zip
// or RAR that may be solid, a CAB folder) passing over an entry may mean
// unpacking it, so it is unpacked here, and counted.
bool passes_over_cheaply(archive* a) {
    if (archive_filter_count(a) != 1) {
        return false;
    }
    switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
    case ARCHIVE_FORMAT_TAR:
    case ARCHIVE_FORMAT_CPIO:
    case ARCHIVE_FORMAT_AR:
    case ARCHIVE_FORMAT_ISO9660:
    case ARCHIVE_FORMAT_LHA:
        return true;
    default:
        return false;
    }
}

// Unpacks the rest of the entry, counting it; false once the archive's
// bytes are spent or it cannot be read.
bool pass_over(archive* a, uint64_t& unpacked) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    for (;;) {
        int rc = archive_read_data_block(a, &block, &size, &offset);
        if (rc == ARCHIVE_EOF) {
            return true;
        }
        if (rc < ARCHIVE_WARN) {
            return false;
        }
        unpacked += size;
        if (unpacked > archive_bytes_looked_through) {
            return false;
        }
    }
}

// Nothing when the entry cannot be read.
std::optional<std::vector<std::string>> lines_of(archive* a) {
    std::string text(diz_bytes, '\0');
    size_t read = 0;
    while (read < text.size()) {
        la_ssize_t n = archive_read_data(a, text.data() + read, text.size() - read);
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
        lines.push_back(line);
    }
    return lines;
}

} // namespace

ArchiveDescription file_id_diz(const std::filesystem::path& file) {
    FileDescriptor fd = open_archive(file);
    Archive a = reader();
    if (!fd.valid() || !a || archive_read_open_fd(a.get(), fd.get(), 64 * 1024) != ARCHIVE_OK) {
        return {};
    }
    uint64_t unpacked = 0; // by the format, to pass over entries
    archive_entry* entry = nullptr;
    for (int i = 0;
         i < entries_looked_at && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK; ++i) {
        // What a filter unpacked to reach this entry: headers, and entries
        // passed over in a stream that cannot be skipped.
        if (archive_filter_count(a.get()) > 1 && static_cast<uint64_t>(archive_filter_bytes(
                                                     a.get(), 0)) > archive_bytes_looked_through) {
            return {std::nullopt, true};
        }
        const char* name = archive_entry_pathname(entry);
        if (name && strcasecmp(name, "FILE_ID.DIZ") == 0) {
            return {lines_of(a.get()), false};
        }
        if (!passes_over_cheaply(a.get()) && !pass_over(a.get(), unpacked)) {
            return {std::nullopt, unpacked > archive_bytes_looked_through};
        }
    }
    return {};
}

} // namespace board
