#include "engine/queries.hpp"

#include "base/services.hpp"
#include "text/short_string.hpp"

#include <charconv>
#include <cstring>

namespace keyword {
namespace {

// "Field==id", the only filter form the host takes.
struct Filter {
    Filter(const char* field, int32_t id) {
        size_t length = std::strlen(field);
        std::memcpy(text, field, length);
        std::memcpy(text + length, "==", 2);
        *std::to_chars(text + length + 2, text + sizeof text - 1, id).ptr = 0;
    }
    const char* c_str() const { return text; }
    char text[32];
};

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

std::string BoardDLFlagFrom(const void* answer) {
    return answer ? ShortString(static_cast<const char*>(answer)) : std::string();
}

} // namespace keyword
