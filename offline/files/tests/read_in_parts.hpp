#pragma once

#include "files/results_file.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace offline::testing {

// A results file in memory split into at most count parts (1: read whole), each read by a
// reader of its own one after another, with the lines of each numbered within the whole file.
inline ResultsFile ReadInParts(std::string_view bytes, bool failedAfter, ResultsReading reading,
                               std::size_t count) {
    const ResultsReader whole(bytes, failedAfter, reading);
    ResultsFile file{whole.SystemName(), whole.TagFolder(), whole.TagFileName(), {}, {}};
    file.error = whole.Error();
    std::size_t lines = whole.LineCount();
    for (const ResultsPart& part :
         file.error ? std::vector<ResultsPart>{} : whole.SplitRest(count)) {
        ResultsReader reader(part, whole);
        ResultsItem item;
        while (reader.Next(item)) {
            file.items.push_back(item);
        }
        if (reader.Error()) {
            file.error = reader.Error();
            file.error->line += lines;
            break;
        }
        lines += reader.LineCount();
    }
    return file;
}

} // namespace offline::testing
