// Any bytes as a results file, read where they lie as the board wrote it and
// as it reached the caller's PC: the reader never misbehaves, every item it
// reads is read again from what the writer makes of it, and the bytes read in
// parts give the items and the error they give read whole.
#include "files/results_file.hpp"
#include "read_in_parts.hpp"
#include "reused_stream.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

namespace {

// Writes what it reads item by item into out, and gives the number of items.
size_t CopyResults(offline::ResultsReader& reader, std::ostringstream& out) {
    offline::ResultsWriter writer(out, "heading", "heading", reader.SystemName(),
                                  reader.TagFolder());
    size_t items = 0;
    offline::ResultsItemView item;
    for (; reader.Next(item); ++items) {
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
    return items;
}

// Every item of the bytes read whole, and the error.
offline::ResultsFile ReadWhole(std::string_view bytes, offline::ResultsReading reading) {
    offline::ResultsReader reader(bytes, false, reading);
    offline::ResultsFile file;
    offline::ResultsItem item;
    while (reader.Next(item)) {
        file.items.push_back(item);
    }
    file.error = reader.Error();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream out;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (auto reading : {offline::ResultsReading::AsWritten, offline::ResultsReading::Travelled}) {
        offline::ResultsReader read(bytes, false, reading);
        Empty(out);
        size_t items = CopyResults(read, out);
        std::string_view written = out.view();
        offline::ResultsReader again(written, false);
        offline::ResultsItemView item;
        size_t reread = 0;
        while (again.Next(item)) {
            ++reread;
        }
        if (again.Error() || reread != items) {
            __builtin_trap();
        }
        const std::size_t count = size == 0 ? 2 : 2 + data[0] % 30;
        const offline::ResultsFile whole = ReadWhole(bytes, reading);
        const offline::ResultsFile parts =
            offline::testing::ReadInParts(bytes, false, reading, count);
        if (parts.items != whole.items || parts.error != whole.error) {
            __builtin_trap();
        }
    }
    return 0;
}
