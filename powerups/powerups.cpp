// SPDX-License-Identifier: MIT
#include "powerups/powerups.h"

#include "core/numeric.h"
#include "core/overlaps.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr std::int16_t kEffectTicks = 400;
constexpr std::int16_t kBlinkFrom = 80;  // the last ticks of an effect blink
constexpr std::int16_t kBlinkCycle = 10, kBlinkDark = 4;  // shown when count mod 10 > 4
constexpr std::int16_t kInvincibleBorder = 2;  // pixels, while the ring acts
constexpr std::int16_t kBalloonLift = -90;
constexpr std::int16_t kBalloonKick = -300;
constexpr float kWidePlatformWidth = 1700, kWidePlatformHeight = 530;

// Centred on the platform's top edge, at the platform's current size.
template <class Item>
void Ride(const Shape& q, Item& item)
{
    item.Top = ToSingle(double(q.Top) - item.Height);
    item.Left = ToSingle(double(q.Left) + q.Width / 2.0 - item.Width / 2.0);
}

template <class Item>
bool Touches(const World& w, const Item& item)
{
    return Overlaps(w.shpPlayer, item) && item.Visible;
}

// Shown on the ticks whose count ends in 5 to 9.
bool BlinkOn(std::int16_t n) { return n % kBlinkCycle > kBlinkDark; }

// One tick of an effect's countdown.
std::int16_t CountDown(std::int16_t n) { return ToInt16(n - 1); }

}  // namespace

void PlaceItems(World& w)
{
    Ride(w.shpPlatform[kRingPlatform], w.shpInvincible);
    Ride(w.shpPlatform[kBalloonPlatform], w.imgBalloon);
    Ride(w.shpPlatform[kWidenerPlatform], w.imgBig);
}

// An item counts through what the last ShowItems showed, not through its
// offer: a new offer is first collectable two ticks later.
void CheckItemPickups(World& w)
{
    GameState& g = w.state;
    if (Touches(w, w.shpInvincible)) {
        g.RingOffered = kFalse;
        g.InvincibleTicks = kEffectTicks;
    }
    if (Touches(w, w.imgBalloon)) {
        g.BalloonOffered = kFalse;
        g.BalloonTicks = kEffectTicks;
    }
    if (Touches(w, w.imgBig)) {
        g.WidenerOffered = false;
        g.WideTicks = kEffectTicks;
    }
}

void ShowItems(World& w)
{
    const GameState& g = w.state;
    w.shpInvincible.Visible = IsTrue(g.RingOffered);
    w.imgBalloon.Visible = IsTrue(g.BalloonOffered);
    w.imgBig.Visible = g.WidenerOffered;
}

// The first ring of a run opens the notice box in the middle of the tick;
// the steering keys are let go when it closes, since their releases went to
// the box.
void TickInvincibility(World& w)
{
    GameState& g = w.state;
    Shape& p = w.shpPlayer;
    const std::int16_t n = g.InvincibleTicks;
    if (n > kBlinkFrom) {
        p.BorderWidth = kInvincibleBorder;
        p.InvincibleLook = kHatchedLook;
        g.InvincibleTicks = CountDown(n);
        if (!IsTrue(g.NoticeShown)) {
            w.frame->ShowNotice(kNoticeText);
            g.LeftHeld = 0;
            g.RightHeld = 0;
            g.NoticeShown = kTrue;
        }
    } else if (n >= 1) {
        p.Visible = BlinkOn(n);
        g.InvincibleTicks = CountDown(n);
    } else {
        p.BorderWidth = kPlayerBorder;
        p.InvincibleLook = kPlainLook;
        g.InvincibleTicks = 0;
    }
}

// The balloon holds the player at a steady rise, overriding any bounce, and
// ends with a kick upward.
void TickBalloon(World& w)
{
    GameState& g = w.state;
    Image& face = w.imgPlayer;
    const std::int16_t m = g.BalloonTicks;
    if (m > kBlinkFrom) {
        face.Width = kBalloonWidth;
        face.Height = kBalloonHeight;
        g.SpeedY = kBalloonLift;
        g.BalloonTicks = CountDown(m);
    } else if (m >= 2) {
        g.SpeedY = kBalloonLift;
        face.Visible = BlinkOn(m);
        g.BalloonTicks = CountDown(m);
    } else if (m == 1) {
        g.SpeedY = kBalloonKick;
        g.BalloonTicks = 0;
    } else {
        face.Width = kFaceSize;
        face.Height = kFaceSize;
    }
}

void TickWidener(World& w)
{
    GameState& g = w.state;
    const bool wide = g.WideTicks > 0;
    for (Shape& q : w.shpPlatform) {
        q.Width = wide ? kWidePlatformWidth : kPlatformWidth;
        q.Height = wide ? kWidePlatformHeight : kPlatformHeight;
    }
    g.WideTicks = wide ? CountDown(g.WideTicks) : 0;
}

}  // namespace vz
