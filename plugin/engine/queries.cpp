#include "engine/queries.hpp"

#include "host/services.hpp"

#include <string>

namespace keyword {
namespace {

std::string Filter(const char* field, int32_t id) {
    return std::string(field) + "==" + std::to_string(id);
}

} // namespace

void QueryAllConferences(THostHandle h) {
    host::QueryTable(h, "Conference", "ID", nullptr);
}

void QueryConference(THostHandle h, int32_t id) {
    host::QueryTable(h, "Conference", nullptr, Filter("ID", id).c_str());
}

void QueryLibrariesOf(THostHandle h, int32_t confId) {
    host::QueryTable(h, "Library", "ID", Filter("ConfID", confId).c_str());
}

void QueryLibrary(THostHandle h, int32_t id) {
    host::QueryTable(h, "Library", "ID,ConfID,Description,Path,DLFlag", Filter("ID", id).c_str());
}

void QueryFilesOf(THostHandle h, int32_t libId) {
    host::QueryTable(h, "File", "ID", Filter("LibID", libId).c_str());
}

void QueryFile(THostHandle h, int32_t id) {
    host::QueryTable(h, "File",
                     "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description",
                     Filter("ID", id).c_str());
}

void QueryBoardDLFlag(THostHandle h) {
    host::QueryTable(h, "Settings", "DLFlag", nullptr);
}

} // namespace keyword
