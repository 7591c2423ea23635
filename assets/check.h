// SPDX-License-Identifier: MIT
// Vets the PNGs of a directory: every picture at every scale, at its size,
// transparent where the game expects it and nowhere else.
#pragma once

#include <QString>

namespace vz::art {

// Reports each fault on standard error; the number of pictures at fault.
int checkAssets(const QString &dir);

}  // namespace vz::art
