#pragma once

#include <QString>

namespace lorimax {

// Shown with the minimised program and on the error box.
inline const QString kApplicationTitle = QStringLiteral("Keyword Vantrel");

// The program's start values: its title and icon.
void SetUpApplication();

} // namespace lorimax
