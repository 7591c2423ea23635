// SPDX-License-Identifier: MIT
// The three enemies.
#include "combat/combat.h"
#include "core/flow.h"
#include "core/numeric.h"
#include "core/overlaps.h"
#include "core/rules.h"

namespace vz {
namespace {

constexpr std::int16_t kStompBounce = -350;

}  // namespace

void ShowEnemies(World& w)
{
    for (int i = 0; i < kEnemies; ++i)
        w.imgEnemy[i].Visible = IsTrue(w.state.EnemyAlive[i]);
}

// A falling player whose top is above the enemy's stomps it; any other touch
// kills unless the ring or the balloon acts. The loop never stops early, so
// after a stomp a second enemy meets SpeedY -350 and kills.
void CheckEnemyContact(World& w)
{
    GameState& g = w.state;
    for (int i = 0; i < kEnemies; ++i) {
        const Image& e = w.imgEnemy[i];
        if (!IsTrue(g.EnemyAlive[i]) || !Overlaps(w.shpPlayer, e))
            continue;
        if (g.SpeedY > 0 && w.shpPlayer.Top < e.Top) {
            g.SpeedY = kStompBounce;
            g.EnemyAlive[i] = kFalse;
        } else if (!Protected(g)) {
            KillPlayer(w);
        }
    }
}

// Dead enemies ride along unseen, so a revived one stands on its platform.
void PlaceEnemies(World& w)
{
    for (int i = 0; i < kEnemies; ++i) {
        Image& e = w.imgEnemy[i];
        const Shape& q = w.shpPlatform[kEnemyPlatform[i]];
        e.Top = q.Top - e.Height;
        e.Left = (q.Width / 2 + q.Left) - e.Width / 2;  // single precision, step by step
    }
}

}  // namespace vz
