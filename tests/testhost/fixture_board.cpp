/*
 * Answers the plug-in's queries from rows held in memory. AnswerTo recognises a query by table,
 * field list and filter, selects ids or a single row, and hands them to the block builders, which
 * place little-endian numbers and zero-terminated texts in zeroed buffers. A query it does not
 * recognise gets no data. Id lists still include the rows marked as lost, while fetching such a
 * record fails.
 */
#include "fixture_board.hpp"

#include <cstring>

namespace testhost {
namespace {

// Compared with the query as whole strings, so a different order or spacing of the fields means no
// data.
constexpr const char* kLibFields = "ID,ConfID,Description,Path,DLFlag";
constexpr const char* kFileFields =
    "ID,LibID,DLCount,FileDate,ULDate,Size,Free,Price,Name,Title,Description";

void Put32(std::vector<uint8_t>& b, size_t offset, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        b[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

void PutText(std::vector<uint8_t>& b, size_t offset, size_t width, const std::string& text) {
    // Copies at most width - 1 bytes and writes no terminator: the buffer must still be zero
    // there, and the width at least 1.
    std::memcpy(b.data() + offset, text.data(), std::min(text.size(), width - 1));
}

// The ID of a filter "Field==id" on the given field.
std::optional<int32_t> FilterId(const Query& q, const std::string& field) {
    // Searching backwards from position 0 tests for a prefix, so field "ID" does not match the
    // filter "LibID==5".
    if (!q.filter || q.filter->rfind(field + "==", 0) != 0) {
        return std::nullopt;
    }
    // The number starts after the two equals signs: "LibID==12" gives 12. Text that is not a
    // number makes stoi throw.
    return std::stoi(q.filter->substr(field.size() + 2));
}

template <typename Row, typename Pick>
std::vector<int32_t> IdsWhere(const std::vector<Row>& rows, Pick pick) {
    std::vector<int32_t> ids;
    for (const Row& row : rows) {
        if (pick(row)) {
            ids.push_back(row.id);
        }
    }
    return ids;
}

template <typename Row>
const Row* RowWithId(const std::vector<Row>& rows, int32_t id, const std::set<int32_t>& lost) {
    // One set of lost ids serves conferences, libraries and files alike, so an id in it hides the
    // record in whichever table is asked.
    if (lost.count(id)) {
        return nullptr;
    }
    for (const Row& row : rows) {
        if (row.id == id) {
            // Points into the board's own vector and is valid as long as the rows are not changed.
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::vector<uint8_t> IdListBlock(const std::vector<int32_t>& ids) {
    // A count comes first, then the ids: {7, 9} takes 12 bytes holding 2, 7, 9. An empty list is
    // still a block of 4 zero bytes, which differs from no data.
    std::vector<uint8_t> b(4 + 4 * ids.size());
    Put32(b, 0, static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        Put32(b, 4 + 4 * i, ids[i]);
    }
    return b;
}

std::vector<uint8_t> ConfBlock(const BoardConf& conf) {
    std::vector<uint8_t> b(KW_CONF_SIZE);
    Put32(b, KW_CONF_ID, conf.id);
    PutText(b, KW_CONF_NAME, KW_CONF_NAME_LEN, conf.name);
    PutText(b, KW_CONF_ACCESS_FLAG, KW_CONF_ACCESS_FLAG_LEN, conf.accessFlag);
    return b;
}

std::vector<uint8_t> LibBlock(const BoardLib& lib) {
    std::vector<uint8_t> b(KW_LIB_SIZE);
    Put32(b, KW_LIB_ID, lib.id);
    Put32(b, KW_LIB_CONF_ID, lib.confId);
    PutText(b, KW_LIB_DESCRIPTION, KW_LIB_DESCRIPTION_LEN, lib.description);
    PutText(b, KW_LIB_PATH, KW_LIB_PATH_LEN, lib.path);
    PutText(b, KW_LIB_DL_FLAG, KW_LIB_DL_FLAG_LEN, lib.dlFlag);
    return b;
}

std::vector<uint8_t> FileBlock(const BoardFile& file) {
    // Room is added for the whole description and its closing zero, so unlike name and title it is
    // not cut to a fixed width.
    std::vector<uint8_t> b(KW_FILE_SIZE + file.description.size() + 1);
    Put32(b, KW_FILE_ID, file.id);
    Put32(b, KW_FILE_LIB_ID, file.libId);
    b[KW_FILE_DL_COUNT] = static_cast<uint8_t>(file.dlCount);
    b[KW_FILE_DL_COUNT + 1] = static_cast<uint8_t>(static_cast<uint16_t>(file.dlCount) >> 8);
    Put32(b, KW_FILE_FILE_DATE, file.fileDate);
    Put32(b, KW_FILE_UL_DATE, file.ulDate);
    Put32(b, KW_FILE_BYTES, file.size);
    b[KW_FILE_FREE] = file.free;
    Put32(b, KW_FILE_PRICE, file.price);
    PutText(b, KW_FILE_NAME, KW_FILE_NAME_LEN, file.name);
    PutText(b, KW_FILE_TITLE, KW_FILE_TITLE_LEN, file.title);
    std::memcpy(b.data() + KW_FILE_DESCRIPTION, file.description.data(), file.description.size());
    return b;
}

Answer FixtureBoard::AnswerTo(const Query& q) const {
    if (q.table == "Conference" && q.fields == "ID" && !q.filter) {
        return IdListBlock(IdsWhere(confs, [](const BoardConf&) { return true; }));
    }
    if (q.table == "Conference" && !q.fields) {
        auto id = FilterId(q, "ID");
        // A missing or different filter, an unknown id and a lost one all end in a null row and so
        // in no data.
        const BoardConf* conf = id ? RowWithId(confs, *id, lost) : nullptr;
        return conf ? Answer(ConfBlock(*conf)) : std::nullopt;
    }
    if (q.table == "Library" && q.fields == "ID") {
        auto confId = FilterId(q, "ConfID");
        // Without a conference filter there is no data, whereas a conference without libraries
        // gets a list with count zero.
        if (!confId) {
            return std::nullopt;
        }
        return IdListBlock(IdsWhere(libs, [&](const BoardLib& l) { return l.confId == *confId; }));
    }
    if (q.table == "Library" && q.fields == kLibFields) {
        auto id = FilterId(q, "ID");
        const BoardLib* lib = id ? RowWithId(libs, *id, lost) : nullptr;
        return lib ? Answer(LibBlock(*lib)) : std::nullopt;
    }
    if (q.table == "File" && q.fields == "ID") {
        auto libId = FilterId(q, "LibID");
        if (!libId) {
            return std::nullopt;
        }
        return IdListBlock(IdsWhere(files, [&](const BoardFile& f) { return f.libId == *libId; }));
    }
    if (q.table == "File" && q.fields == kFileFields) {
        auto id = FilterId(q, "ID");
        const BoardFile* file = id ? RowWithId(files, *id, lost) : nullptr;
        return file ? Answer(FileBlock(*file)) : std::nullopt;
    }
    // An unset flag falls through to no data; an empty one is answered with a single zero byte.
    if (q.table == "Settings" && q.fields == "DLFlag" && dlFlag) {
        std::vector<uint8_t> text(dlFlag->begin(), dlFlag->end());
        text.push_back(0);
        return text;
    }
    return std::nullopt;
}

} // namespace testhost
