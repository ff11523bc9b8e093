/*
 * Builds the table queries that move an instance through the board's records. Each query function
 * fixes the table, the fields and perhaps a filter, and Ask books the query in the ledger before
 * handing it to the host. The caller sets the state that takes the answer.
 */
#include "engine/queries.hpp"

#include "base/services.hpp"
#include "engine/plug_instance.hpp"
#include "text/short_string.hpp"

#include <charconv>
#include <cstring>

namespace keyword {
namespace {

// "Field==id", the only filter form the host takes.
struct Filter {
    // The end passed to to_chars leaves one byte for the closing zero. The longest text here,
    // "ConfID==" with an 11-character negative number, takes 20 of the 32 bytes.
    Filter(const char* field, int32_t id) {
        size_t length = std::strlen(field);
        std::memcpy(text, field, length);
        std::memcpy(text + length, "==", 2);
        *std::to_chars(text + length + 2, text + sizeof text - 1, id).ptr = 0;
    }
    const char* c_str() const { return text; }
    char text[32];
};

// Booking comes first, so an answer arriving during the host call would already find its query
// counted. A filter made in the argument list lives until this returns.
void Ask(THostHandle h, TPlugInstance& in, const char* table, const char* fields,
         const char* filter) {
    in.Queries.Asked();
    host::QueryTable(h, table, fields, filter);
}

} // namespace

void QueryAllConferences(THostHandle h, TPlugInstance& in) {
    Ask(h, in, "Conference", "ID", nullptr);
}

void QueryConference(THostHandle h, TPlugInstance& in, int32_t id) {
    Ask(h, in, "Conference", nullptr, Filter("ID", id).c_str());
}

void QueryLibrariesOf(THostHandle h, TPlugInstance& in, int32_t confId) {
    Ask(h, in, "Library", "ID", Filter("ConfID", confId).c_str());
}

void QueryLibrary(THostHandle h, TPlugInstance& in, int32_t id) {
    Ask(h, in, "Library", "ID,ConfID,Description,Path,DLFlag", Filter("ID", id).c_str());
}

void QueryFilesOf(THostHandle h, TPlugInstance& in, int32_t libId) {
    Ask(h, in, "File", "ID", Filter("LibID", libId).c_str());
}

void QueryFile(THostHandle h, TPlugInstance& in, int32_t id) {
    Ask(h, in, "File", "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description",
        Filter("ID", id).c_str());
}

void QueryBoardDLFlag(THostHandle h, TPlugInstance& in) {
    Ask(h, in, "Settings", "DLFlag", nullptr);
}

std::string BoardDLFlagFrom(const void* answer) {
    return answer ? ShortString(static_cast<const char*>(answer)) : std::string();
}

} // namespace keyword
