/*
 * Turns a caller's wishes into the records that the session queues and gives to the plug-in one
 * per call. A search takes several records, whose order matters; a download or a details request
 * takes one.
 */
#include "session/commands.hpp"

#include <keyword/keyword.h>

namespace board {

std::vector<RequestRecord> search_commands(const SearchChoice& choice) {
    std::vector<RequestRecord> commands;
    const std::vector<int32_t> none;
    const std::vector<int32_t>& picked = choice.all_conferences ? none : choice.conferences;
    // The selection opens with its count, then names each conference. Picking 3 and 7 gives four
    // records: begin with 2, add 3, add 7, start with flag 0. All conferences gives two: begin
    // with 0, start with flag 1.
    commands.push_back(
        RequestRecord::command(KW_CMD_BEGIN_SELECTION).set_id(static_cast<int32_t>(picked.size())));
    for (int32_t id : picked) {
        commands.push_back(RequestRecord::command(KW_CMD_ADD_SELECTION).set_id(id));
    }
    RequestRecord start = RequestRecord::command(KW_CMD_START_SEARCH);
    start.set_flag(choice.all_conferences ? 1 : 0);
    if (choice.is_new_files()) {
        start.set_value(KW_SEARCH_NEW_FILES).set_number(*choice.new_days);
    } else {
        start.set_value(choice.include_cdrom ? KW_SEARCH_CDROM : 0).set_text(choice.text);
    }
    commands.push_back(start);
    return commands;
}

RequestRecord download_command(const FileRow& file) {
    return RequestRecord::command(KW_CMD_DOWNLOAD_FILE)
        .set_id(file.id)
        .set_number(file.size)
        .set_price(file.price);
}

RequestRecord show_command(int32_t file_id, int32_t host_value) {
    return RequestRecord::command(KW_CMD_SHOW_FILE).set_id(file_id).set_extra(host_value);
}

} // namespace board
