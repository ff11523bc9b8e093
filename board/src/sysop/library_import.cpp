/*
 * Brings a library's records in line with the files in its folder. import_library checks the
 * library, its drive and its folder, then gathers three views by name: what is on disk, what
 * FILES.BBS says and what the board has recorded. A first pass opens the files with DOS names and
 * collects texts for those without a record; a second, inside one transaction, adds, updates or
 * counts them. Matched records are struck from the map on the way, so those left at the end are
 * the ones gone. Helpers and both passes write their findings into the same ImportReport.
 */
#include "sysop/library_import.hpp"

#include "calendar/clock.hpp"
#include "db/code_page_setting.hpp"
#include "db/file_record_rules.hpp"
#include "disk/disk_error.hpp"
#include "disk/file_stream.hpp"
#include "disk/folder.hpp"
#include "errors/board_error.hpp"
#include "site/library_file.hpp"
#include "sysop/catalogue_store.hpp"
#include "sysop/file_id_diz.hpp"
#include "sysop/file_texts.hpp"
#include "sysop/files_bbs.hpp"
#include "sysop/record_limits.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace board {
namespace {

// Makes the key under which names from the disk and from FILES.BBS meet: "readme.txt" and
// "README.TXT" give the same one. The cast to unsigned char matters because toupper is undefined
// for negative values, which bytes above 127 may be.
std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool is_list_file(const std::string& name) {
    std::string key = upper(name);
    return key == "FILES.BBS" || key == "FILE_ID.DIZ";
}

struct FolderFile {
    std::string name;
    int64_t size = 0;
    int32_t date = 0;
    bool refused = false; // not sent to callers, so not recorded
};

// The plain files of the folder, by name, and the links that lead to none
// (for the sysop to hear of); the lists that describe them are not files for
// callers.
std::vector<FolderFile> files_in(const std::filesystem::path& folder) {
    std::vector<FolderFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        struct stat st {};
        if (is_list_file(name)) {
            continue;
        }
        if (::stat(entry.path().c_str(), &st) != 0) {
            // stat follows links and lstat does not, so a failed stat with a successful lstat on a
            // link means its target cannot be reached. A file deleted since the folder was read
            // fails both and is dropped.
            if (::lstat(entry.path().c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                files.push_back({name, 0, 0});
            }
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            files.push_back({name, static_cast<int64_t>(st.st_size), local_date_time(st.st_mtime)});
        }
    }
    // A directory is read in no set order; sorting makes new records take their IDs in order of
    // name.
    std::sort(files.begin(), files.end(),
              [](const FolderFile& a, const FolderFile& b) { return a.name < b.name; });
    return files;
}

// FILES.BBS of the folder by upper-cased name, whatever the case of its own
// name on disk. Throws BoardError when it is no regular file: a FIFO would
// hold the import, a device feed it without end.
std::map<std::string, ListedFile> listed_in(const std::filesystem::path& folder, CodePage page,
                                            ImportReport& report) {
    std::map<std::string, ListedFile> listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (upper(name) != "FILES.BBS") {
            continue;
        }
        OpenFile list;
        try {
            list = Folder::open(folder).open_to_read(name);
        } catch (const DiskError& e) {
            // Chooses whether the path must be put in front of the error's own text: it is added
            // when there is no error number or the number is ELOOP, and left out otherwise.
            bool named = e.error_number() != 0 && e.error_number() != ELOOP;
            throw BoardError((named ? "" : entry.path().string() + ": ") + e.what() +
                             "; the import reads a list only from a regular file");
        }
        FileStream in(std::move(list.fd), entry.path().string());
        FilesList entries = read_files_bbs(in, page);
        if (entries.utf8) {
            report.utf8_lists.push_back(name);
        }
        for (ListedFile& file : entries.entries) {
            // The key is built before the entry is moved from, since std::move alone changes
            // nothing until emplace constructs the element. emplace also keeps the first entry
            // when a folder holds two lists whose names differ only in case.
            listed.emplace(upper(file.name), std::move(file));
        }
    }
    return listed;
}

FileTexts texts_for(const std::filesystem::path& folder, const std::string& name,
                    const std::map<std::string, ListedFile>& listed, ImportReport& report) {
    FileTexts texts;
    bool cut = false;
    // An entry in FILES.BBS settles the matter even when it has no description; only a file the
    // list does not name has its archive opened.
    if (auto entry = listed.find(upper(name)); entry != listed.end()) {
        texts = texts_of(entry->second.lines);
        cut = entry->second.cut;
        if (entry->second.unmapped) {
            report.unmapped_descriptions.push_back(name);
        }
    } else {
        ArchiveDescription diz = file_id_diz(folder / name);
        if (diz.lines) {
            texts = texts_of(*diz.lines);
        } else if (diz.given_up) {
            report.unread_archives.push_back(name);
        }
    }
    // The text may have been cut while the list was read or when texts_of fitted it to a record;
    // either way the name is reported once.
    if (cut || texts.cut) {
        report.cut_descriptions.push_back(name);
    }
    return texts;
}

} // namespace

ImportReport import_library(BoardSite& site, int32_t lib_id, bool prune,
                            const ImportProgress& progress) {
    auto library = site.board().library(lib_id);
    if (!library) {
        throw BoardError("no library " + std::to_string(lib_id) + " on this board");
    }
    auto folder = site.drives().folder_of(library->path);
    std::error_code error;
    if (!folder || !std::filesystem::is_directory(*folder, error)) {
        throw BoardError("library " + std::to_string(lib_id) + "'s path " + library->path +
                         (folder ? " is the folder " + folder->string() + ", which is not there"
                                 : " has no mapped drive (kwboard drive list, kwboard drive set)"));
    }
    // Reading a folder's names needs the read permission and reaching the files in it the execute
    // permission, so both are asked for before any listing starts.
    if (::access(folder->c_str(), R_OK | X_OK) != 0) {
        throw BoardError("library " + std::to_string(lib_id) + "'s folder " + folder->string() +
                         " cannot be read by the board's user: nothing was imported");
    }
    ImportReport report;
    CodePage page = offline::CodePageNumbered(CodePageSetting(site.database()).number())
                        .value_or(default_code_page);
    std::vector<FolderFile> files = files_in(*folder);
    std::map<std::string, ListedFile> listed = listed_in(*folder, page, report);
    std::map<std::string, FileRow> recorded;
    site.board().visit_library_files(lib_id, [&recorded](const FileView& f) {
        FileRow row = row_of(f);
        // The key is the DOS base name where the recorded name yields one, to match names found on
        // disk. The row keeps its name as recorded, and that is what an update writes back.
        recorded.emplace(dos_base_name(row.name).value_or(row.name), row);
    });

    // Archives are read before the board is locked for writing: reading them
    // may take a while, and callers' downloads write to the board meanwhile.
    std::map<std::string, FileTexts> new_texts;
    for (size_t i = 0; i < files.size(); ++i) {
        FolderFile& file = files[i];
        if (!is_dos_name(file.name)) {
            continue;
        }
        // Recorded only what a download would send: a link out of the drive's
        // folder, a link to nothing or a file the board's user cannot read
        // would be offered to callers and never sent.
        auto opened = open_library_file(site.drives(), library->path, file.name);
        if (auto* refusal = std::get_if<LibraryFileRefusal>(&opened)) {
            file.refused = true;
            report.refused.push_back(refusal->sysop_text);
        } else {
            // The size of the opened file replaces the one taken while listing, so the checks and
            // the record below use what a download would find.
            file.size = std::get<LibraryFile>(opened).size;
            // These tests match the ones that lead to a new record in the second pass, so a file
            // added there has its texts waiting here. Files already recorded are left out, which
            // spares opening their archives on a repeated import.
            if (!file_record_refusal(file.size, 0) && recorded.count(file.name) == 0) {
                new_texts.emplace(file.name, texts_for(*folder, file.name, listed, report));
            }
        }
        if (progress) {
            progress(i + 1, files.size());
        }
    }

    CatalogueStore catalogue(site.database());
    Transaction transaction(site.database());
    // Held in 64 bits so that stepping past the last 32-bit ID, 2147483647, gives 2147483648 and
    // is caught below instead of overflowing.
    int64_t next_id = catalogue.next_id(Table::file);
    int32_t now = site.clock().now();
    std::set<std::string> on_disk; // upper-cased, as FILES.BBS names them
    for (const FolderFile& file : files) {
        // Noted before the refusal test, so a refused file's entry in FILES.BBS is not reported as
        // absent.
        on_disk.insert(upper(file.name));
        if (file.refused) {
            continue; // a record it has is reported gone
        }
        auto known = recorded.find(file.name);
        if (!is_dos_name(file.name)) {
            report.long_names.push_back(file.name);
        } else if (file_record_refusal(file.size, 0)) {
            report.too_large.push_back(file.name);
        } else if (known != recorded.end()) {
            FileRow& row = known->second;
            // Only size and date are compared and rewritten: a record of 1000 bytes whose file now
            // has 1200 gets the new size and date, while its title and description stay as they
            // are.
            if (row.size != file.size || row.file_date != file.date) {
                row.size = static_cast<int32_t>(file.size);
                row.file_date = file.date;
                site.board().update_file(row);
                ++report.updated;
            } else {
                ++report.unchanged;
            }
        } else {
            if (next_id > std::numeric_limits<int32_t>::max()) {
                throw BoardError("the board's file IDs are used up");
            }
            const FileTexts& texts = new_texts[file.name];
            FileRow row;
            row.id = static_cast<int32_t>(next_id++);
            row.lib_id = lib_id;
            row.file_date = file.date;
            row.ul_date = now;
            row.size = static_cast<int32_t>(file.size);
            row.name = file.name;
            row.title = texts.title;
            row.description = texts.description;
            site.board().add_file(row);
            ++report.added;
        }
        // Struck off whichever branch was taken, so a recorded file that has grown too large is
        // reported as such and not also as gone, and pruning leaves its record alone.
        if (known != recorded.end()) {
            recorded.erase(known);
        }
    }
    // What is left had no match on disk or was refused. These rows are reported with or without
    // prune, and removed only with it.
    for (const auto& [name, row] : recorded) {
        report.gone.push_back(row);
        if (prune) {
            catalogue.remove_file(row.id);
        }
    }
    report.pruned = prune && !report.gone.empty();
    for (const auto& [key, entry] : listed) {
        if (on_disk.count(key) == 0) {
            report.listed_absent.push_back(entry.name);
        }
    }
    // Reached only when no step above threw; additions, updates and removals are committed
    // together.
    transaction.commit();
    return report;
}

} // namespace board
