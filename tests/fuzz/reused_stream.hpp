#pragma once
// A string stream that a fuzz target writes into run after run.

#include <sstream>
#include <string>
#include <utility>

// Empties the stream but keeps its storage, so that a run writes into memory
// that the runs before it have grown instead of growing its own.
inline void Empty(std::ostringstream& out) {
    std::string kept = std::move(out).str();
    kept.clear();
    out.str(std::move(kept));
}
