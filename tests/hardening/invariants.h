// SPDX-License-Identifier: MIT
// The rules that hold for the world between any two ticks, whatever the
// input: every field in its range, no 16-bit value wrapped round, kinds and
// looks in agreement, sizes only those the rules give, no NaN or infinity.
// Shared by the soak test and the world fuzzer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "core/headless_frame.h"
#include "core/world.h"

namespace vz::hardening {

class InvariantChecker {
public:
    // `w` is the world right after Load.
    explicit InvariantChecker(const World& w) : laidOut_(MakeWorld(refFrame_))
    {
        prev_ = w.state;
        prevPlayerTop_ = w.shpPlayer.Top;
        height_ = w.frame->Height();
        maxScore_ = w.state.Score;
    }

    // The desktop changed the window's frame (a frame event): its height
    // from now on, and its width and left edge until the next tick sets them.
    void Reframed(const World& w)
    {
        height_ = w.frame->Height();
        reframed_ = w.frame->Geometry();
    }

    // Returns "" when every rule holds, else the first broken one. Call it
    // after every tick; calling it after events as well does no harm.
    std::string Check(const World& w)
    {
        std::string err;
        CheckState(w, err);
        if (err.empty())
            CheckSpeeds(w.state, err);
        if (err.empty())
            CheckObjects(w, err);
        if (err.empty())
            CheckWindow(w, err);
        if (err.empty())
            CheckGameCanEnd(w, err);
        prev_ = w.state;
        prevPlayerTop_ = w.shpPlayer.Top;
        if (w.state.Score > maxScore_)
            maxScore_ = w.state.Score;
        if (bullet6LaidOut_ && !AtLaidOutSpot(w.shpBullet[6]))
            bullet6LaidOut_ = false;
        return err;
    }

private:
    static bool Finite(float v) { return std::isfinite(v); }

    // What a 16-bit store of the exact value gives when it saturates.
    static int Sat(double v) { return int(std::clamp(std::nearbyint(v), -32768.0, 32767.0)); }

    static bool OneOf(int v, std::initializer_list<int> allowed)
    {
        return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
    }

    static bool AtLaidOutSpot(const Shape& b) { return b.Left == 3120.0f && b.Top == kParked; }

    template <class... Args>
    static void Fail(std::string& err, const char* fmt, Args... args)
    {
        if (!err.empty())
            return;
        if constexpr (sizeof...(Args) == 0) {
            err = fmt;
        } else {
            char buf[256];
            std::snprintf(buf, sizeof buf, fmt, args...);
            err = buf;
        }
    }

    void Flag(std::string& err, const char* name, int v, std::initializer_list<int> allowed)
    {
        if (!OneOf(v, allowed))
            Fail(err, "%s is %d", name, v);
    }

    void Range(std::string& err, const char* name, int v, int lo, int hi)
    {
        if (v < lo || v > hi)
            Fail(err, "%s is %d, outside %d..%d", name, v, lo, hi);
    }

    void CheckState(const World& w, std::string& err)
    {
        const GameState& g = w.state;
        Range(err, "GameMode", g.GameMode, 0, 2);
        if (g.GameMode == 2 && prev_.GameMode != 2)
            Fail(err, "GameMode went back to 2 from %d", prev_.GameMode);
        Range(err, "TickPhase", g.TickPhase, 0, 60);
        if (g.TickPhase != prev_.TickPhase && g.TickPhase != (prev_.TickPhase >= 60 ? 0 : prev_.TickPhase + 1))
            Fail(err, "TickPhase went from %d to %d", prev_.TickPhase, g.TickPhase);

        Flag(err, "RightHeld", g.RightHeld, {0, 1});
        Flag(err, "LeftHeld", g.LeftHeld, {0, 1});
        Flag(err, "FireHeld", g.FireHeld, {0, 1});
        Flag(err, "FragileStretch", g.FragileStretch, {0, 1});
        Flag(err, "PlayerDead", g.PlayerDead, {0, -1});
        Flag(err, "RingOffered", g.RingOffered, {0, -1});
        Flag(err, "BalloonOffered", g.BalloonOffered, {0, -1});
        Flag(err, "NoticeShown", g.NoticeShown, {0, -1});
        Flag(err, "HowToPlaySeen", g.HowToPlaySeen, {0, -1});
        if (prev_.NoticeShown == -1 && g.NoticeShown != -1)
            Fail(err, "NoticeShown was cleared");
        if (prev_.HowToPlaySeen == -1 && g.HowToPlaySeen != -1)
            Fail(err, "HowToPlaySeen was cleared");
        for (int i = 0; i < kEnemies; ++i)
            Flag(err, "EnemyAlive", g.EnemyAlive[i], {0, -1});
        for (int i = 0; i < kBullets; ++i)
            Flag(err, "BulletReflected", g.BulletReflected[i], {0, -1});

        // Each countdown starts at 400 on a pickup and loses one in that
        // same tick, so a tick ends with 399 at most.
        const std::int16_t GameState::*counts[] = {&GameState::InvincibleTicks,
                                                   &GameState::BalloonTicks,
                                                   &GameState::WideTicks};
        const char* countNames[] = {"InvincibleTicks", "BalloonTicks", "WideTicks"};
        for (int c = 0; c < 3; ++c) {
            const int now = g.*counts[c], before = prev_.*counts[c];
            Range(err, countNames[c], now, 0, 400);
            if (!OneOf(now, {before, before - 1, 399, 400, 0}))
                Fail(err, "%s went from %d to %d", countNames[c], before, now);
        }

        Range(err, "StretchLeft", g.StretchLeft, 0, 20000);
        Range(err, "ShotSpeedX", g.ShotSpeedX, -75, 75);
        Range(err, "ShotSpeedY", g.ShotSpeedY, -75, 75);

        for (int i = 0; i < kPlatforms; ++i) {
            if (g.PlatformHomeLeft[i] != ToIntExact(laidOut_.shpPlatform[i].Left) ||
                g.PlatformHomeTop[i] != ToIntExact(laidOut_.shpPlatform[i].Top))
                Fail(err, "platform %d's home moved", i);
            Range(err, "PlatformKind", g.PlatformKind[i], -1, 3);
            // floor(u * s) + s with s = Score / 4000, at some score seen.
            const int bound = Sat(2 * std::max(maxScore_, g.Score) / 4000) + 1;
            if (std::abs(int(g.PlatformDrift[i])) > bound)
                Fail(err, "PlatformDrift(%d) is %d, above %d", i, g.PlatformDrift[i], bound);
        }
        if (g.BaseWidth != prev_.BaseWidth || g.BaseLeft != prev_.BaseLeft)
            Fail(err, "BaseWidth or BaseLeft changed after load");

        if (!std::isfinite(g.Score) || g.Score < 0 || g.Score != std::floor(g.Score))
            Fail(err, "Score is %g", g.Score);
        if (g.Score < prev_.Score && g.Score != 0)
            Fail(err, "Score went down from %.17g to %.17g", prev_.Score, g.Score);
    }

    static int ToIntExact(float v) { return int(v); }

    // SpeedY and SpeedX only ever move by the rules' steps or are set to
    // one of a few values; anything else is a 16-bit value gone round.
    void CheckSpeeds(const GameState& g, std::string& err)
    {
        const int y = g.SpeedY, py = prev_.SpeedY;
        if (!OneOf(y, {py, Sat(py + 7.0), Sat(py + 10.0), 0, 7, -200, -500, -350, -90, -300}))
            Fail(err, "SpeedY went from %d to %d", py, y);
        const int x = g.SpeedX, px = prev_.SpeedX;
        if (!OneOf(x, {px, Sat(px + 10.0), Sat(px - 10.0), Sat(px * 0.7), Sat(px * 0.5), 0, 10, -10}))
            Fail(err, "SpeedX went from %d to %d", px, x);
    }

    template <class Obj>
    void Geometry(std::string& err, const char* name, int index, const Obj& o)
    {
        if (!Finite(o.Left) || !Finite(o.Top) || !Finite(o.Width) || !Finite(o.Height))
            Fail(err, "%s(%d) has a non-finite coordinate (%g, %g, %g x %g)", name, index,
                 double(o.Left), double(o.Top), double(o.Width), double(o.Height));
    }

    template <class Obj>
    void FixedSize(std::string& err, const char* name, int index, const Obj& o, const Obj& ref)
    {
        Geometry(err, name, index, o);
        if (o.Width != ref.Width || o.Height != ref.Height)
            Fail(err, "%s(%d) is %g x %g, not %g x %g", name, index, double(o.Width),
                 double(o.Height), double(ref.Width), double(ref.Height));
    }

    void CheckObjects(const World& w, std::string& err)
    {
        const World& r = laidOut_;
        FixedSize(err, "imgHowToPlay", 0, w.imgHowToPlay, r.imgHowToPlay);
        FixedSize(err, "imgMenu", 0, w.imgMenu, r.imgMenu);
        FixedSize(err, "shpMirror", 0, w.shpMirror, r.shpMirror);
        FixedSize(err, "imgBig", 0, w.imgBig, r.imgBig);
        FixedSize(err, "imgNormal", 0, w.imgNormal, r.imgNormal);
        FixedSize(err, "imgDead", 0, w.imgDead, r.imgDead);
        FixedSize(err, "imgBalloon", 0, w.imgBalloon, r.imgBalloon);
        FixedSize(err, "shpPlayer", 0, w.shpPlayer, r.shpPlayer);
        FixedSize(err, "shpInvincible", 0, w.shpInvincible, r.shpInvincible);
        FixedSize(err, "lblScore", 0, w.lblScore, r.lblScore);
        FixedSize(err, "shpMissile", 0, w.shpMissile, r.shpMissile);
        FixedSize(err, "shpEnemyBullet", 0, w.shpEnemyBullet, r.shpEnemyBullet);
        FixedSize(err, "cmdStart", 0, w.cmdStart, r.cmdStart);
        for (int i = 0; i < kEnemies; ++i)
            FixedSize(err, "imgEnemy", i, w.imgEnemy[i], r.imgEnemy[i]);

        // The face is at its own size or at balloon size.
        Geometry(err, "imgPlayer", 0, w.imgPlayer);
        const float fw = w.imgPlayer.Width, fh = w.imgPlayer.Height;
        if (!((fw == 495 && fh == 495) || (fw == 1455 && fh == 1095)))
            Fail(err, "imgPlayer is %g x %g", double(fw), double(fh));

        // The ring's look: outline 2 with the hatch, or 4 and solid.
        const Shape& p = w.shpPlayer;
        if (!((p.BorderWidth == 2 && p.InvincibleLook == 5) ||
              (p.BorderWidth == 4 && p.InvincibleLook == 0)))
            Fail(err, "shpPlayer has BorderWidth %d with InvincibleLook %d", p.BorderWidth,
                 p.InvincibleLook);

        // All platforms share one size: normal or widened.
        const float pw = w.shpPlatform[0].Width, ph = w.shpPlatform[0].Height;
        if (!((pw == 1215 && ph == 375) || (pw == 1700 && ph == 530)))
            Fail(err, "platforms are %g x %g", double(pw), double(ph));
        static constexpr Rgb kKindColour[4] = {kGreen, kRed, kBlue, kWhite};
        for (int i = 0; i < kPlatforms; ++i) {
            const Shape& q = w.shpPlatform[i];
            Geometry(err, "shpPlatform", i, q);
            if (q.Width != pw || q.Height != ph)
                Fail(err, "shpPlatform(%d) is %g x %g, platform 0 %g x %g", i, double(q.Width),
                     double(q.Height), double(pw), double(ph));
            const int kind = w.state.PlatformKind[i];
            if (kind == -1) {
                if (q.Visible)
                    Fail(err, "broken platform %d is shown", i);
            } else if (kind >= 0 && kind <= 3) {
                if (!q.Visible || !(q.FillColor == kKindColour[kind]))
                    Fail(err, "platform %d of kind %d is %s in (%d, %d, %d)", i, kind,
                         q.Visible ? "shown" : "hidden", q.FillColor.r, q.FillColor.g,
                         q.FillColor.b);
            }
        }

        for (int i = 0; i < kBullets; ++i) {
            const Shape& b = w.shpBullet[i];
            FixedSize(err, "shpBullet", i, b, r.shpBullet[i]);
            if (!(b.FillColor == kRed))
                Fail(err, "bullet %d is not red", i);
            const bool parked = b.Left == kParked && b.Top == kParked;
            const bool flying = b.Left != kParked && b.Top != kParked;
            // The laid-out yellow bullet stands half parked until the first
            // game or kill parks it; only it, and only there.
            const bool laidOut = i == 6 && bullet6LaidOut_ && AtLaidOutSpot(b);
            if (!parked && !flying && !laidOut)
                Fail(err, "bullet %d is neither parked nor in flight at (%g, %g)", i,
                     double(b.Left), double(b.Top));
        }

        for (char c : w.lblScore.Caption)
            if (c < '0' || c > '9')
                Fail(err, "score caption '%s' is not all digits", w.lblScore.Caption.c_str());
        if (w.lblScore.Caption.empty())
            Fail(err, "score caption is empty");
    }

    void CheckWindow(const World& w, std::string& err)
    {
        const float width = w.frame->Width(), left = w.frame->Left(), height = w.frame->Height();
        if (!Finite(width) || !Finite(left) || !Finite(height))
            Fail(err, "window frame is not finite: %g %g %g", double(width), double(left),
                 double(height));
        if (height != height_)
            Fail(err, "window height changed from %g to %g", double(height_), double(height));
        const bool asReframed = width == reframed_.Width && left == reframed_.Left;
        if (!asReframed && (width < w.state.BaseWidth || left > w.state.BaseLeft))
            Fail(err, "window is %g wide at %g, below its base %d at %d", double(width),
                 double(left), w.state.BaseWidth, w.state.BaseLeft);
    }

    // No stuck game: once a dead face has come to rest during play, the
    // Start button shows.
    void CheckGameCanEnd(const World& w, std::string& err)
    {
        const GameState& g = w.state;
        const bool resting = prev_.PlayerDead != 0 && g.PlayerDead != 0 &&
                             prev_.GameMode == 0 && g.GameMode == 0 &&
                             w.shpPlayer.Top == prevPlayerTop_ && w.shpPlayer.Top >= 30000;
        if (resting && !w.cmdStart.Visible)
            Fail(err, "the dead face rests at %g in a window %g high with no Start button",
                 double(w.shpPlayer.Top), double(w.frame->Height()));
    }

    HeadlessFrame refFrame_;
    World laidOut_;
    GameState prev_;
    float height_ = 0;
    FrameGeometry reframed_{-1, -1, -1};  // none yet: no width is -1
    float prevPlayerTop_ = 0;
    double maxScore_ = 0;
    bool bullet6LaidOut_ = true;
};

}  // namespace vz::hardening
