// Any bytes as a results file: the reader never misbehaves, every item it reads is
// read again from what the writer makes of it, and the bytes read from memory in
// parts give what they give read whole.
#include "files/results_file.hpp"
#include "read_in_parts.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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
        offline::ResultsReader reader(bytes, false, reading);
        offline::ResultsFile whole;
        offline::ResultsItem item;
        while (reader.Next(item)) {
            whole.items.push_back(item);
        }
        whole.error = reader.Error();
        const offline::ResultsFile parts =
            offline::testing::ReadInParts(bytes, false, reading, count);
        if (parts.items != whole.items || parts.error != whole.error) {
            __builtin_trap();
        }
    }
    return 0;
}
