// SPDX-License-Identifier: MIT
// The two full-window sheets, 382 x 838: the title and how to play.
#pragma once

#include <QPainter>

namespace vz::art {

void drawTitle(QPainter &p);
void drawHowToPlay(QPainter &p);

}  // namespace vz::art
