#include "powerups/powerups.h"

#include "core/numeric.h"
#include "core/overlaps.h"

namespace vz {
namespace {

constexpr std::int16_t kEffectTicks = 400;
constexpr std::int16_t kBlinkFrom = 80;  // the last ticks of an effect blink
constexpr std::int16_t kBalloonLift = -90;
constexpr std::int16_t kBalloonKick = -300;
constexpr float kPlayerSize = 495;
constexpr float kBalloonWidth = 1455, kBalloonHeight = 1095;
constexpr float kPlatformWidth = 1215, kPlatformHeight = 375;
constexpr float kWidePlatformWidth = 1700, kWidePlatformHeight = 530;

// Centred on the platform's top edge, at the platform's current size.
void Ride(const Shape& q, float& left, float& top, float width, float height)
{
    top = ToSingle(double(q.Top) - height);
    left = ToSingle(double(q.Left) + q.Width / 2.0 - width / 2.0);
}

template <class Item>
bool Touches(const World& w, const Item& item)
{
    return Overlaps(w.shpPlayer, item) && item.Visible;
}

// Shown on the ticks whose count ends in 5 to 9.
bool BlinkOn(std::int16_t n) { return n % 10 > 4; }

}  // namespace

void PlaceItems(World& w)
{
    Ride(w.shpPlatform[0], w.shpInvincible.Left, w.shpInvincible.Top, w.shpInvincible.Width,
         w.shpInvincible.Height);
    Ride(w.shpPlatform[9], w.imgBalloon.Left, w.imgBalloon.Top, w.imgBalloon.Width,
         w.imgBalloon.Height);
    Ride(w.shpPlatform[7], w.imgBig.Left, w.imgBig.Top, w.imgBig.Width, w.imgBig.Height);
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
    w.shpInvincible.Visible = g.RingOffered != 0;
    w.imgBalloon.Visible = g.BalloonOffered != 0;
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
        p.BorderWidth = 2;
        p.InvincibleLook = 5;
        g.InvincibleTicks = static_cast<std::int16_t>(n - 1);
        if (g.NoticeShown == kFalse) {
            w.frame->ShowNotice(kNoticeText);
            g.LeftHeld = 0;
            g.RightHeld = 0;
            g.NoticeShown = kTrue;
        }
    } else if (n >= 1) {
        p.Visible = BlinkOn(n);
        g.InvincibleTicks = static_cast<std::int16_t>(n - 1);
    } else {
        p.BorderWidth = 4;
        p.InvincibleLook = 0;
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
        g.BalloonTicks = static_cast<std::int16_t>(m - 1);
    } else if (m >= 2) {
        g.SpeedY = kBalloonLift;
        face.Visible = BlinkOn(m);
        g.BalloonTicks = static_cast<std::int16_t>(m - 1);
    } else if (m == 1) {
        g.SpeedY = kBalloonKick;
        g.BalloonTicks = 0;
    } else {
        face.Width = kPlayerSize;
        face.Height = kPlayerSize;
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
    g.WideTicks = wide ? static_cast<std::int16_t>(g.WideTicks - 1) : 0;
}

}  // namespace vz
