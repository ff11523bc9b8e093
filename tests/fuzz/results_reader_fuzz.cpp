// Any bytes as a results file: the reader never misbehaves, and every item it
// reads is read again from what the writer makes of it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "files/results_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    offline::ResultsFile read = offline::ReadResultsFile(in);

    std::ostringstream out;
    offline::ResultsWriter writer(out, "heading", "heading", read.systemName, read.tagFolder);
    for (const offline::ResultsItem& item : read.items) {
        switch (item.kind) {
        case offline::ItemKind::Conference: writer.AddConference(item.text); break;
        case offline::ItemKind::Library: writer.AddLibrary(item.text); break;
        case offline::ItemKind::File: writer.AddFile(item.fileId, item.text); break;
        }
    }
    std::istringstream again(out.str());
    offline::ResultsFile reread = offline::ReadResultsFile(again);
    if (reread.error || reread.items.size() != read.items.size()) {
        __builtin_trap();
    }
    return 0;
}
