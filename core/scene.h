// SPDX-License-Identifier: MIT
// The scene objects of the window: shapes, images, the score label and the
// Start button. Positions and sizes are twips, single precision, measured from
// the top-left corner of the client area with y growing downward.
#pragma once

#include <cstdint>
#include <string>

namespace vz {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

enum class ShapeKind : std::uint8_t { Rectangle = 0, Oval = 2, Circle = 3 };
enum class FillStyle : std::uint8_t { Solid = 0, DownwardDiagonal = 5, DiagonalCross = 7 };

struct Shape {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    ShapeKind Kind = ShapeKind::Rectangle;
    Rgb FillColor;
    FillStyle Fill = FillStyle::Solid;
    bool Opaque = false;            // background filled under the pattern
    Rgb BorderColor = kBlack;       // the desktop's window-text colour
    std::int16_t BorderWidth = 1;   // pixels
    std::int16_t InvincibleLook = 0;  // player only: kHatchedLook or kPlainLook
};

// The player shape's two looks: hatched while the ring acts, else solid.
inline constexpr std::int16_t kHatchedLook = 5;
inline constexpr std::int16_t kPlainLook = 0;

enum class Picture : std::uint8_t {
    PlayerFace,
    DeadFace,
    EnemyOrange,
    EnemyGreen,
    EnemyBlue,
    Widener,
    TitleSheet,
    HowToPlaySheet,
};

struct Image {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    Picture Pic = Picture::PlayerFace;
    bool Stretch = false;
};

struct Label {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;  // nothing ever hides the score
    std::string Caption;
};

struct Button {
    float Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    std::string Caption;
};

// Where objects out of play wait, outside the window. An object is parked
// when both its coordinates are there and in flight when neither is; a
// bullet with only one there neither flies nor can be fired.
inline constexpr float kParked = -1000.0f;

inline void Park(Shape& s)
{
    s.Top = kParked;
    s.Left = kParked;
}

inline bool IsParked(const Shape& s) { return s.Left == kParked && s.Top == kParked; }
inline bool InFlight(const Shape& s) { return s.Left != kParked && s.Top != kParked; }

}  // namespace vz
