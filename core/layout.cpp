// SPDX-License-Identifier: MIT
// The scene as laid out on the window, before Load runs.
#include "core/rules.h"
#include "core/world.h"

namespace vz {
namespace {

// An object of any kind with its place and size; the rest as it comes.
template <class Obj>
Obj At(float left, float top, float width, float height)
{
    // Every other member keeps its default from the type, so Visible starts true; Obj needs public
    // Left, Top, Width and Height.
    Obj o;
    o.Left = left;
    o.Top = top;
    o.Width = width;
    o.Height = height;
    return o;
}

// Kind, fill style and border colour stay at the Shape defaults (Rectangle, Solid, black) unless
// the caller changes them afterwards, as the mirror and the player do.
Shape Rect(float left, float top, float width, float height, Rgb fill, std::int16_t border)
{
    Shape s = At<Shape>(left, top, width, height);
    s.FillColor = fill;
    s.BorderWidth = border;
    return s;
}

Image Pic(float left, float top, float width, float height, Picture pic, bool stretch,
          bool visible = true)
{
    Image i = At<Image>(left, top, width, height);
    i.Pic = pic;
    i.Stretch = stretch;
    i.Visible = visible;
    return i;
}

constexpr float kBulletW = 135, kBulletH = 495;
constexpr float kEnemySize = 1185;  // 79 pixels, drawn unscaled

// Red by default; Load repaints every bullet red anyway, so the yellow one keeps its colour only
// until Load runs.
Shape Bullet(float left, float top, Rgb fill = kRed)
{
    Shape b = Rect(left, top, kBulletW, kBulletH, fill, 2);
    b.Opaque = true;
    return b;
}

}  // namespace

// The world keeps only a pointer to frame, so the frame must outlive it; the seed fixes every
// later random draw, so equal seeds replay equally.
World MakeWorld(WindowFrame& frame, std::uint64_t seed)
{
    World w;
    w.frame = &frame;
    w.rng = RandomSource(seed);
    // SetStage overwrites this colour from the score on every tick.
    w.BackColor = Rgb{0, 0, 128};

    w.imgHowToPlay = Pic(5160, 0, 5475, 11730, Picture::HowToPlaySheet, true);
    w.imgMenu = Pic(5400, 0, 5730, 12570, Picture::TitleSheet, false);

    w.shpMirror = Rect(1920, 2280, 1815, 255, Rgb{128, 128, 128}, 3);
    w.shpMirror.Fill = FillStyle::DiagonalCross;
    w.shpMirror.BorderColor = kWhite;  // the desktop's window-background colour

    // Three rows of six spare bullets above the scene, one row of six more,
    // and a yellow one half in the window.
    const float row[6] = {3600, 3360, 3120, 2880, 2640, 2400};
    // k counts from the right-most column: k = 0 puts left 3600 into slots 24, 18 and 7; with
    // slots 0 to 5 and slot 6 below, all 25 slots are filled once.
    for (int k = 0; k < 6; ++k) {
        w.shpBullet[24 - k] = Bullet(row[k], 1200);
        w.shpBullet[18 - k] = Bullet(row[k], 720);
        w.shpBullet[7 + k] = Bullet(row[k], 120);
    }
    // Its Top equals kParked but its Left does not, so by IsParked and InFlight it neither flies
    // nor can be fired.
    w.shpBullet[6] = Bullet(3120, -1000, Rgb{255, 255, 0});
    const float low[6] = {3840, 4080, 4320, 4560, 4800, 5040};
    for (int k = 0; k < 6; ++k)
        w.shpBullet[k] = Bullet(low[k], 360);

    w.imgBig = Pic(4080, 8640, 1515, 525, Picture::Widener, true);
    // Hidden holders: NewGame copies imgNormal's picture into imgPlayer and KillPlayer copies
    // imgDead's.
    w.imgNormal = Pic(4080, 6960, kFaceSize, kFaceSize, Picture::PlayerFace, false, false);
    w.imgDead = Pic(4080, 6360, kFaceSize, kFaceSize, Picture::DeadFace, false, false);
    w.imgBalloon = Pic(120, 7440, kBalloonWidth, kBalloonHeight, Picture::PlayerFace, true);
    w.imgPlayer = Pic(3000, 8280, kFaceSize, kFaceSize, Picture::PlayerFace, true);

    w.shpPlayer = Rect(2880, 9120, kFaceSize, kFaceSize, kRed, kPlayerBorder);
    w.shpPlayer.Kind = ShapeKind::Oval;

    w.shpInvincible = Rect(2400, 6600, 975, 975, Rgb{128, 128, 255}, 2);
    w.shpInvincible.Kind = ShapeKind::Circle;
    w.shpInvincible.Fill = FillStyle::DownwardDiagonal;

    w.lblScore = At<Label>(120, 120, 1455, 375);
    w.lblScore.Caption.assign(1, '0');  // = "0" draws a false -Wrestrict from GCC 12

    // The order fixes the riders: enemy slots ride 5, 3 and 1, the ring 0, the widener 7, the
    // balloon 9; Load records these places as each platform's home.
    const float home[kPlatforms][2] = {
        {2640, 7560}, {840, 6480},  {3120, 5520}, {4200, 4560}, {2160, 3480},
        {240, 2400},  {3360, 1680}, {1560, 600},  {5160, -360}, {240, 8520},
        {4320, 9240}, {2520, 10200}, {600, 11040},
    };
    for (int i = 0; i < kPlatforms; ++i)
        w.shpPlatform[i] = Rect(home[i][0], home[i][1], kPlatformWidth, kPlatformHeight, kGreen, 3);

    w.shpMissile = Rect(4560, 960, 375, 375, kRed, 3);
    w.imgEnemy[0] = Pic(3960, 3240, kEnemySize, kEnemySize, Picture::EnemyOrange, false);
    w.imgEnemy[1] = Pic(840, 5280, kEnemySize, kEnemySize, Picture::EnemyGreen, false);
    w.imgEnemy[2] = Pic(840, 1200, kEnemySize, kEnemySize, Picture::EnemyBlue, false);
    w.shpEnemyBullet = Rect(3960, 960, 375, 375, Rgb{128, 0, 0}, 3);
    w.shpEnemyBullet.Kind = ShapeKind::Circle;

    w.cmdStart = At<Button>(720, 10680, 1815, 615);
    w.cmdStart.Caption = "&Start";
    return w;
}

}  // namespace vz
