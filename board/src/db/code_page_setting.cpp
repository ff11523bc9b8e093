/*
 * Keeps a single number in the row with ID 1, so setting it again overwrites it.
 */
#include "db/code_page_setting.hpp"

namespace board {

long CodePageSetting::number() {
    // Preparing a SELECT on a table that does not exist throws, so the schema is asked first.
    bool kept =
        db_.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'CodePage'")
            .step();
    if (!kept) {
        return 437;
    }
    Statement s = db_.prepare("SELECT Number FROM CodePage WHERE ID = 1");
    return s.step() ? static_cast<long>(s.integer(0)) : 437;
}

void CodePageSetting::set(long number) {
    db_.prepare("INSERT INTO CodePage (ID, Number) VALUES (1, ?1) "
                "ON CONFLICT (ID) DO UPDATE SET Number = excluded.Number")
        .bind(1, static_cast<int64_t>(number))
        .run();
}

} // namespace board
