// SPDX-License-Identifier: MIT
#include "core/flow.h"

#include "core/numeric.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr float kStartLeft = 2640, kStartTop = 9000;
constexpr float kDeathFloor = 30000;
constexpr std::int16_t kDeathGravity = 10;
constexpr double kDeathDamping = 0.5;

void ParkBullets(World& w)
{
    for (Shape& b : w.shpBullet)
        Park(b);
}

// Below the floor line the player can no longer land, and the Start button
// shows again.
bool BelowFloor(const World& w) { return w.shpPlayer.Top > FloorLine(w); }

// Both the button and the menu item come here.
void PressStart(World& w)
{
    GameState& g = w.state;
    if (!w.imgHowToPlay.Visible && !IsTrue(g.HowToPlaySeen)) {
        w.imgHowToPlay.Visible = true;
        g.HowToPlaySeen = kTrue;
        return;
    }
    NewGame(w);
}

}  // namespace

void Load(World& w)
{
    GameState& g = w.state;
    g.GameMode = kTitle;
    g.RightHeld = 0;
    g.LeftHeld = 0;
    g.FireHeld = 0;
    g.NoticeShown = kFalse;
    for (int i = 0; i < kPlatforms; ++i) {
        g.PlatformHomeLeft[i] = ToInt16(w.shpPlatform[i].Left);
        g.PlatformHomeTop[i] = ToInt16(w.shpPlatform[i].Top);
    }
    g.BulletReflected.fill(kFalse);
    for (Shape& b : w.shpBullet)
        b.FillColor = kRed;
    g.BaseWidth = ToInt16(w.frame->Width());
    g.BaseLeft = ToInt16(w.frame->Left());
    w.imgMenu.Left = 0;
    w.imgHowToPlay.Left = 0;
    w.imgHowToPlay.Visible = false;
    g.HowToPlaySeen = kFalse;
    g.TickPhase = 0;
}

void ClickStart(World& w)
{
    if (w.cmdStart.Visible)
        PressStart(w);
}

void MenuStart(World& w)
{
    if (w.state.GameMode == kTitle)
        PressStart(w);
}

void MenuExit(World& w) { w.ExitRequested = true; }

void NewGame(World& w)
{
    GameState& g = w.state;
    w.imgHowToPlay.Visible = false;
    g.FireHeld = 0;
    g.SpeedY = 0;
    g.SpeedX = 0;
    g.ShotSpeedX = g.ShotSpeedY = 0;
    g.MissileSpeedX = g.MissileSpeedY = 0;
    g.FragileStretch = 0;
    g.StretchLeft = kNormalStretch;
    g.PlayerDead = kFalse;
    g.InvincibleTicks = g.BalloonTicks = g.WideTicks = 0;
    g.RingOffered = g.BalloonOffered = kFalse;
    g.WidenerOffered = false;
    for (int i = 0; i < kPlatforms; ++i) {
        Shape& p = w.shpPlatform[i];
        p.Left = ToSingle(g.PlatformHomeLeft[i]);
        p.Top = ToSingle(g.PlatformHomeTop[i]);
        g.PlatformKind[i] = kPlain;
        p.FillColor = kGreen;
        p.Visible = true;
    }
    ParkBullets(w);
    g.BulletReflected.fill(kFalse);
    w.imgPlayer.Pic = w.imgNormal.Pic;
    w.shpPlayer.Top = kStartTop;
    w.shpPlayer.Left = kStartLeft;
    g.LeftHeld = 0;
    g.RightHeld = 0;
    g.EnemyAlive.fill(kFalse);
    w.shpMirror.Visible = false;
    g.Score = 0;
    g.GameMode = kPlaying;
    w.imgMenu.Visible = false;
    w.cmdStart.Visible = false;
}

void KeyDown(World& w, int keyCode)
{
    GameState& g = w.state;
    switch (keyCode) {
    case kKeyLeft: g.LeftHeld = 1; break;
    case kKeyRight: g.RightHeld = 1; break;
    case kKeyUp: g.FireHeld = 1; break;
    case kKeySpace: g.GameMode = g.GameMode == kPlaying ? kPaused : kPlaying; break;
    default: break;
    }
}

void KeyUp(World& w, int keyCode)
{
    GameState& g = w.state;
    switch (keyCode) {
    case kKeyLeft: g.LeftHeld = 0; break;
    case kKeyRight: g.RightHeld = 0; break;
    case kKeyUp: g.FireHeld = 0; break;
    default: break;
    }
}

// Does not end the tick: the remaining phases still run, and the fall
// starts with the next one.
void KillPlayer(World& w)
{
    w.state.PlayerDead = kTrue;
    w.imgPlayer.Pic = w.imgDead.Pic;
    w.state.FireHeld = 0;
    ParkBullets(w);
}

// The dead face drops out of the window, its sideways speed halving each
// tick; far below the window it stops, but the speed keeps growing (and
// saturates) until a new game.
void DeathFall(World& w)
{
    GameState& g = w.state;
    Shape& p = w.shpPlayer;
    if (p.Top < kDeathFloor) {
        p.Top = ToSingle(double(p.Top) + g.SpeedY);
        p.Left = ToSingle(double(p.Left) + g.SpeedX);
    }
    g.SpeedX = ToInt16(g.SpeedX * kDeathDamping);
    g.SpeedY = ToInt16(double(g.SpeedY) + kDeathGravity);
    // A face at rest ends the game too: in a window taller than the stop
    // plus the floor margin it never drops below the floor line, and without
    // the Start button no new game could begin.
    if (BelowFloor(w) || p.Top >= kDeathFloor)
        w.cmdStart.Visible = true;
}

bool Resting(const World& w)
{
    return w.state.GameMode != kPlaying || (IsTrue(w.state.PlayerDead) && w.shpPlayer.Top >= kDeathFloor);
}

void CheckFallenOut(World& w)
{
    if (BelowFloor(w))
        w.cmdStart.Visible = true;
}

}  // namespace vz
