#pragma once

#include <QIcon>
#include <cstdint>

namespace lorimax {

// The picture before a status line: one for each outcome of a download, told apart by colour
// and sign, so that a sent file and a refused one never look alike.
QIcon OutcomeIcon(std::int32_t status);

// A file's picture with the mark of a tagged file in its corner.
QIcon TaggedFileIcon(const QIcon& file);

} // namespace lorimax
