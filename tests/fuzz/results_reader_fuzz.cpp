// Any bytes as a results file: the reader never misbehaves, every item it reads is
// read again from what the writer makes of it, and the bytes read from memory in
// parts give what they give read whole.
#include "files/results_file.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The items and the error of the bytes read whole, or split into at most count parts
// read one after another with their lines numbered within the whole.
offline::ResultsFile ReadFromMemory(std::string_view bytes, offline::ResultsReading reading,
                                    std::size_t count) {
    offline::ResultsReader whole(bytes, false, reading);
    offline::ResultsFile file;
    offline::ResultsItem item;
    if (count == 1) {
        while (whole.Next(item))
            file.items.push_back(item);
        file.error = whole.Error();
        return file;
    }
    file.error = whole.Error();
    std::size_t lines = whole.LineCount();
    for (const auto& part :
         file.error ? std::vector<offline::ResultsPart>{} : whole.SplitRest(count)) {
        offline::ResultsReader reader(part, whole);
        while (reader.Next(item))
            file.items.push_back(item);
        if (reader.Error()) {
            file.error = reader.Error();
            file.error->line += lines;
            break;
        }
        lines += reader.LineCount();
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    offline::ResultsFile read = offline::ReadResultsFile(in);

    std::ostringstream out;
    offline::ResultsWriter writer(out, "heading", "heading", read.systemName, read.tagFolder);
    for (const offline::ResultsItem& item : read.items) {
        switch (item.kind) {
        case offline::ItemKind::Conference:
            writer.AddConference(item.text);
            break;
        case offline::ItemKind::Library:
            writer.AddLibrary(item.text);
            break;
        case offline::ItemKind::File:
            writer.AddFile(item.fileId, item.text);
            break;
        }
    }
    std::istringstream again(out.str());
    offline::ResultsFile reread = offline::ReadResultsFile(again);
    if (reread.error || reread.items.size() != read.items.size()) {
        __builtin_trap();
    }

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t count = size == 0 ? 2 : 2 + data[0] % 30;
    for (const auto reading :
         {offline::ResultsReading::AsWritten, offline::ResultsReading::Travelled}) {
        const offline::ResultsFile whole = ReadFromMemory(bytes, reading, 1);
        const offline::ResultsFile parts = ReadFromMemory(bytes, reading, count);
        if (parts.items != whole.items || parts.error != whole.error) {
            __builtin_trap();
        }
    }
    return 0;
}
