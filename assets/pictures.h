// SPDX-License-Identifier: MIT
// Every picture of the game, by name, drawn at 1x, 2x and 3x. A picture
// named "player" is written as player.png, player@2x.png and player@3x.png,
// the names Qt looks for at each device pixel ratio.
#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace vz::art {

inline constexpr int kScales[] = {1, 2, 3};

struct Asset {
    const char *stem;
    int width;  // at 1x
    int height;
    bool roundSprite;  // transparent outside an inscribed circle
    QColor ground;     // what an opaque picture is drawn over
    std::function<void(QPainter &)> draw;  // in 1x units
};

const std::vector<Asset> &assets();

// "player.png", "player@2x.png", ...
QString fileName(const Asset &a, int scale);

// The picture at `scale` times its size, drawn anew, not scaled up.
QImage render(const Asset &a, int scale);

}  // namespace vz::art
