/*
 * Turns a query into store reads and their rows into byte blocks for the plug-in. answer_query()
 * picks the read by the query's shape, and the *_answer functions lay out the fields at the KW_
 * offsets. Listing a library's files also fills reads.held, from which later file record queries
 * are served before the store is asked; a query of another shape empties it.
 */
#include "query/answers.hpp"

#include <algorithm>
#include <keyword/keyword.h>
#include <keyword/record_codec.hpp>

namespace board {

AnswerBlock id_list_answer(const std::vector<int32_t>& ids) {
    // Each ID takes 4 bytes after the fixed start: three IDs need KW_IDLIST_FIRST + 12 bytes, the
    // last of them at KW_IDLIST_FIRST + 8. The vector starts zeroed, here and in the other
    // answers, so bytes that no write touches are 0.
    AnswerBlock block(KW_IDLIST_FIRST + 4 * ids.size());
    keyword::write_int32(block, KW_IDLIST_COUNT, static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        keyword::write_int32(block, KW_IDLIST_FIRST + 4 * i, ids[i]);
    }
    return block;
}

AnswerBlock conference_answer(const ConferenceRow& row) {
    AnswerBlock block(KW_CONF_SIZE);
    keyword::write_int32(block, KW_CONF_ID, row.id);
    keyword::write_text(block, KW_CONF_NAME, KW_CONF_NAME_LEN, row.name);
    keyword::write_text(block, KW_CONF_ACCESS_FLAG, KW_CONF_ACCESS_FLAG_LEN, row.access_flag);
    return block;
}

AnswerBlock library_answer(const LibraryRow& row) {
    AnswerBlock block(KW_LIB_SIZE);
    keyword::write_int32(block, KW_LIB_ID, row.id);
    keyword::write_int32(block, KW_LIB_CONF_ID, row.conf_id);
    keyword::write_text(block, KW_LIB_DESCRIPTION, KW_LIB_DESCRIPTION_LEN, row.description);
    keyword::write_text(block, KW_LIB_PATH, KW_LIB_PATH_LEN, row.path);
    keyword::write_text(block, KW_LIB_DL_FLAG, KW_LIB_DL_FLAG_LEN, row.dl_flag);
    return block;
}

AnswerBlock file_answer(const FileView& row) {
    // The block's length follows the description, with one byte more for its zero: 10 characters
    // take 11 bytes from KW_FILE_DESCRIPTION on.
    AnswerBlock block(KW_FILE_DESCRIPTION + row.description.size() + 1);
    keyword::write_int32(block, KW_FILE_ID, row.id);
    keyword::write_int32(block, KW_FILE_LIB_ID, row.lib_id);
    // A 16-bit count: held at its top rather than wrapped round to a few.
    auto dl_count = static_cast<uint16_t>(std::clamp<int32_t>(row.dl_count, 0, UINT16_MAX));
    // The cast keeps the 16 bits as they are: 40000 is passed as -25536, and both are 0x9C40 in
    // the block.
    keyword::write_int16(block, KW_FILE_DL_COUNT, static_cast<int16_t>(dl_count));
    keyword::write_int32(block, KW_FILE_FILE_DATE, row.file_date);
    keyword::write_int32(block, KW_FILE_UL_DATE, row.ul_date);
    keyword::write_int32(block, KW_FILE_BYTES, row.size);
    block[KW_FILE_FREE] = row.free ? 1 : 0;
    keyword::write_int32(block, KW_FILE_PRICE, row.price);
    keyword::write_text(block, KW_FILE_NAME, KW_FILE_NAME_LEN, row.name);
    keyword::write_text(block, KW_FILE_TITLE, KW_FILE_TITLE_LEN, row.title);
    keyword::write_text(block, KW_FILE_DESCRIPTION, row.description.size() + 1, row.description);
    return block;
}

AnswerBlock text_answer(const std::string& text) {
    AnswerBlock block(text.size() + 1);
    keyword::write_text(block, 0, block.size(), text);
    return block;
}

namespace {

std::optional<AnswerBlock> list_answer(const std::vector<int32_t>& ids) {
    // Without this, an empty list would go out as a block with a count of 0 instead of as no
    // answer.
    if (ids.empty()) {
        return std::nullopt;
    }
    return id_list_answer(ids);
}

std::optional<AnswerBlock> file_list_answer(BoardStore& store, int32_t lib_id, LineReads& reads) {
    std::vector<int32_t> ids;
    // Must come before the visit, which adds records to held. The count of changes is taken before
    // the files are read, and file_record_answer() passes the count of its own moment to take().
    reads.held.start(store.changes_made());
    // One visit yields both the ID for the list and the record to hold, so the two cover the same
    // files in the same order.
    auto keep = [&](const FileView& f) {
        ids.push_back(f.id);
        reads.held.add(f);
    };
    // On false the whole library is read from the store with the same keep, so visit_library()
    // must not have called it for a file by then, or that ID would be listed twice.
    if (!reads.candidates.visit_library(store, lib_id, keep)) {
        store.visit_library_files(lib_id, keep);
    }
    return list_answer(ids);
}

std::optional<AnswerBlock> file_record_answer(BoardStore& store, int32_t id, LibraryRecords& held) {
    std::optional<AnswerBlock> block = held.take(id, store.changes_made());
    if (!block) {
        // The store is read only when held gives no block. If visit_file() never calls back, block
        // stays empty and the query has no answer.
        store.visit_file(id, [&block](const FileView& f) { block = file_answer(f); });
    }
    return block;
}

} // namespace

std::optional<AnswerBlock> answer_query(BoardStore& store, const Query& query, LineReads& reads) {
    if (query.shape == QueryShape::file_ids_of_library) {
        return file_list_answer(store, query.key, reads);
    }
    if (query.shape == QueryShape::file_record) {
        return file_record_answer(store, query.key, reads.held);
    }
    // The two file shapes have to return above this line: dropping first would throw away the
    // records that a file list has just left for the record queries.
    reads.held.drop();
    switch (query.shape) {
    case QueryShape::all_conference_ids:
        return list_answer(store.conference_ids());
    case QueryShape::library_ids_of_conf:
        return list_answer(reads.candidates.library_ids(store, query.key));
    case QueryShape::conference_record:
        if (auto row = store.conference(query.key)) {
            return conference_answer(*row);
        }
        return std::nullopt;
    case QueryShape::library_record:
        if (auto row = reads.candidates.library(store, query.key)) {
            return library_answer(*row);
        }
        return std::nullopt;
    case QueryShape::board_download_flag:
        return text_answer(store.settings().dl_flag);
    // Both shapes have returned before the switch; they are named here so that it covers them
    // without a default.
    case QueryShape::file_ids_of_library:
    case QueryShape::file_record:
        break;
    }
    return std::nullopt;
}

} // namespace board
