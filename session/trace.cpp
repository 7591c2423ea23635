// SPDX-License-Identifier: MIT
#include "session/trace.h"

#include <cstdio>

#include "session/json.h"

namespace vz::session {
namespace {

// Left, Top, Width, Height and Visible, then whatever the kind adds.
template <class Obj>
Json& Geometry(Json& j, const char* name, const Obj& o)
{
    // The object is left open, so callers can add fields for their kind. Each caller must then
    // Close it.
    return j.Open(name)
        .Num("Left", o.Left)
        .Num("Top", o.Top)
        .Num("Width", o.Width)
        .Num("Height", o.Height)
        .Bool("Visible", o.Visible);
}

// An image carries only the common geometry fields.
void Object(Json& j, const char* name, const Image& i) { Geometry(j, name, i).Close(); }

void Object(Json& j, const char* name, const Shape& s)
{
    Geometry(j, name, s).Colour("FillColor", s.FillColor).Close();
}

template <class Obj>
void Indexed(Json& j, const char* group, int i, const Obj& o)
{
    char name[32];
    // This produces a name such as "shpBullet(3)". snprintf cuts off any name longer than the
    // 32-byte buffer.
    std::snprintf(name, sizeof name, "%s(%d)", group, i);
    Object(j, name, o);
}

// Every GameState field under its own name, in declared order. A field
// added to the struct and not here fails the trace test that counts them.
void State(Json& j, const GameState& g)
{
    j.Open("state")
        .Int("SpeedY", g.SpeedY)
        .Int("SpeedX", g.SpeedX)
        .Int("RightHeld", g.RightHeld)
        .Int("LeftHeld", g.LeftHeld)
        .Int("FireHeld", g.FireHeld)
        .Num("Score", g.Score)
        .Int("TickPhase", g.TickPhase)
        .Array("PlatformHomeLeft", g.PlatformHomeLeft)
        .Array("PlatformHomeTop", g.PlatformHomeTop)
        .Array("PlatformDrift", g.PlatformDrift)
        .Int("BaseWidth", g.BaseWidth)
        .Int("BaseLeft", g.BaseLeft)
        .Array("PlatformKind", g.PlatformKind)
        .Int("FragileStretch", g.FragileStretch)
        .Int("StretchLeft", g.StretchLeft)
        .Int("PlayerDead", g.PlayerDead)
        .Int("InvincibleTicks", g.InvincibleTicks)
        .Int("BalloonTicks", g.BalloonTicks)
        .Int("WideTicks", g.WideTicks)
        .Int("RingOffered", g.RingOffered)
        .Int("BalloonOffered", g.BalloonOffered)
        .Bool("WidenerOffered", g.WidenerOffered)
        .Int("NoticeShown", g.NoticeShown)
        .Int("ShotSpeedX", g.ShotSpeedX)
        .Int("ShotSpeedY", g.ShotSpeedY)
        .Int("MissileSpeedX", g.MissileSpeedX)
        .Int("MissileSpeedY", g.MissileSpeedY)
        .Array("BulletReflected", g.BulletReflected)
        .Int("HowToPlaySeen", g.HowToPlaySeen)
        .Int("GameMode", g.GameMode)
        .Array("EnemyAlive", g.EnemyAlive)
        .Close();
}

void Objects(Json& j, const World& w)
{
    // Objects come in a fixed order, and each array is spelled out element by element under
    // indexed names, from 0 up to its count.
    j.Open("objects");
    Object(j, "imgHowToPlay", w.imgHowToPlay);
    Object(j, "imgMenu", w.imgMenu);
    Object(j, "shpMirror", w.shpMirror);
    for (int i = 0; i < kBullets; ++i)
        Indexed(j, "shpBullet", i, w.shpBullet[i]);
    Object(j, "imgBig", w.imgBig);
    Object(j, "imgNormal", w.imgNormal);
    Object(j, "imgDead", w.imgDead);
    Object(j, "imgBalloon", w.imgBalloon);
    // Only the DeadFace picture is written as "dead". Every other picture is written as "normal".
    Geometry(j, "imgPlayer", w.imgPlayer)
        .String("Picture", w.imgPlayer.Pic == Picture::DeadFace ? "dead" : "normal")
        .Close();
    // The player shape adds its border width and invincible look to the fill colour.
    Geometry(j, "shpPlayer", w.shpPlayer)
        .Colour("FillColor", w.shpPlayer.FillColor)
        .Int("BorderWidth", w.shpPlayer.BorderWidth)
        .Int("InvincibleLook", w.shpPlayer.InvincibleLook)
        .Close();
    Object(j, "shpInvincible", w.shpInvincible);
    Geometry(j, "lblScore", w.lblScore).String("Caption", w.lblScore.Caption).Close();
    for (int i = 0; i < kPlatforms; ++i)
        Indexed(j, "shpPlatform", i, w.shpPlatform[i]);
    Object(j, "shpMissile", w.shpMissile);
    for (int i = 0; i < kEnemies; ++i)
        Indexed(j, "imgEnemy", i, w.imgEnemy[i]);
    Object(j, "shpEnemyBullet", w.shpEnemyBullet);
    // The start button carries only the common geometry fields.
    Geometry(j, "cmdStart", w.cmdStart).Close();
    j.Close();
}

}  // namespace

void AppendTraceLine(std::string& out, std::int64_t tick, long long notices, const World& w)
{
    // Appends to `out` without clearing it. The line is one object holding the tick count, the
    // notice count, the state, the window and the objects.
    Json j(out);
    j.Open().Num("tick", tick).Num("notices", notices);
    State(j, w.state);
    // This reads the frame through the world's pointer, which must be set. The window has no Top
    // field.
    j.Open("window")
        .Num("Left", w.frame->Left())
        .Num("Width", w.frame->Width())
        .Num("Height", w.frame->Height())
        .Colour("BackColor", w.BackColor)
        .Close();
    Objects(j, w);
    j.Close();
    // The newline comes after the closing brace, so each call adds exactly one line.
    out += '\n';
}

}  // namespace vz::session
