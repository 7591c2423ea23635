#include "tools/replay/trace.h"

#include <charconv>
#include <cstring>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"

namespace vz::replay {
namespace {

// Shortest text that reads back as the same single or double.
template <class T>
void Num(std::string& out, T v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void Key(std::string& out, const char* name)
{
    out += '"';
    out += name;
    out += "\": ";
}

void Colour(std::string& out, Rgb c)
{
    out += '[';
    Num(out, int(c.r));
    out += ", ";
    Num(out, int(c.g));
    out += ", ";
    Num(out, int(c.b));
    out += ']';
}

template <std::size_t N>
void Array(std::string& out, const std::array<std::int16_t, N>& a)
{
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            out += ", ";
        Num(out, int(a[i]));
    }
    out += ']';
}

template <class Obj>
void Geometry(std::string& out, const Obj& o)
{
    Key(out, "Left");
    Num(out, o.Left);
    out += ", ";
    Key(out, "Top");
    Num(out, o.Top);
    out += ", ";
    Key(out, "Width");
    Num(out, o.Width);
    out += ", ";
    Key(out, "Height");
    Num(out, o.Height);
    out += ", ";
    Key(out, "Visible");
    out += o.Visible ? "true" : "false";
}

void Object(std::string& out, const char* name, const Image& i, bool first = false)
{
    if (!first)
        out += ", ";
    Key(out, name);
    out += '{';
    Geometry(out, i);
    out += '}';
}

void Object(std::string& out, const char* name, const Shape& s)
{
    out += ", ";
    Key(out, name);
    out += '{';
    Geometry(out, s);
    out += ", ";
    Key(out, "FillColor");
    Colour(out, s.FillColor);
    out += '}';
}

void Indexed(std::string& out, const char* group, int i, const Shape& s)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s(%d)", group, i);
    Object(out, name, s);
}

void JsonString(std::string& out, const std::string& s)
{
    out += '"';
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

void State(std::string& out, const GameState& g)
{
    const auto field = [&](const char* name, int v) {
        Key(out, name);
        Num(out, v);
        out += ", ";
    };
    out += '{';
    field("SpeedY", g.SpeedY);
    field("SpeedX", g.SpeedX);
    field("RightHeld", g.RightHeld);
    field("LeftHeld", g.LeftHeld);
    field("FireHeld", g.FireHeld);
    Key(out, "Score");
    Num(out, g.Score);
    out += ", ";
    field("TickPhase", g.TickPhase);
    Key(out, "PlatformHomeLeft");
    Array(out, g.PlatformHomeLeft);
    out += ", ";
    Key(out, "PlatformHomeTop");
    Array(out, g.PlatformHomeTop);
    out += ", ";
    Key(out, "PlatformDrift");
    Array(out, g.PlatformDrift);
    out += ", ";
    field("BaseWidth", g.BaseWidth);
    field("BaseLeft", g.BaseLeft);
    Key(out, "PlatformKind");
    Array(out, g.PlatformKind);
    out += ", ";
    field("FragileStretch", g.FragileStretch);
    field("StretchLeft", g.StretchLeft);
    field("PlayerDead", g.PlayerDead);
    field("InvincibleTicks", g.InvincibleTicks);
    field("BalloonTicks", g.BalloonTicks);
    field("WideTicks", g.WideTicks);
    field("RingOffered", g.RingOffered);
    field("BalloonOffered", g.BalloonOffered);
    Key(out, "WidenerOffered");
    out += g.WidenerOffered ? "true, " : "false, ";
    field("NoticeShown", g.NoticeShown);
    field("ShotSpeedX", g.ShotSpeedX);
    field("ShotSpeedY", g.ShotSpeedY);
    field("MissileSpeedX", g.MissileSpeedX);
    field("MissileSpeedY", g.MissileSpeedY);
    Key(out, "BulletReflected");
    Array(out, g.BulletReflected);
    out += ", ";
    field("HowToPlaySeen", g.HowToPlaySeen);
    field("GameMode", g.GameMode);
    Key(out, "EnemyAlive");
    Array(out, g.EnemyAlive);
    out += '}';
}

void Objects(std::string& out, const World& w)
{
    out += '{';
    Object(out, "imgHowToPlay", w.imgHowToPlay, true);
    Object(out, "imgMenu", w.imgMenu);
    Object(out, "shpMirror", w.shpMirror);
    for (int i = 0; i < kBullets; ++i)
        Indexed(out, "shpBullet", i, w.shpBullet[i]);
    Object(out, "imgBig", w.imgBig);
    Object(out, "imgNormal", w.imgNormal);
    Object(out, "imgDead", w.imgDead);
    Object(out, "imgBalloon", w.imgBalloon);

    out += ", ";
    Key(out, "imgPlayer");
    out += '{';
    Geometry(out, w.imgPlayer);
    out += ", ";
    Key(out, "Picture");
    out += w.imgPlayer.Pic == Picture::DeadFace ? "\"dead\"}" : "\"normal\"}";

    out += ", ";
    Key(out, "shpPlayer");
    out += '{';
    Geometry(out, w.shpPlayer);
    out += ", ";
    Key(out, "FillColor");
    Colour(out, w.shpPlayer.FillColor);
    out += ", ";
    Key(out, "BorderWidth");
    Num(out, int(w.shpPlayer.BorderWidth));
    out += ", ";
    Key(out, "InvincibleLook");
    Num(out, int(w.shpPlayer.InvincibleLook));
    out += '}';

    Object(out, "shpInvincible", w.shpInvincible);

    out += ", ";
    Key(out, "lblScore");
    out += '{';
    Geometry(out, w.lblScore);
    out += ", ";
    Key(out, "Caption");
    JsonString(out, w.lblScore.Caption);
    out += '}';

    for (int i = 0; i < kPlatforms; ++i)
        Indexed(out, "shpPlatform", i, w.shpPlatform[i]);
    Object(out, "shpMissile", w.shpMissile);
    for (int i = 0; i < kEnemies; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "imgEnemy(%d)", i);
        Object(out, name, w.imgEnemy[i]);
    }
    Object(out, "shpEnemyBullet", w.shpEnemyBullet);

    out += ", ";
    Key(out, "cmdStart");
    out += '{';
    Geometry(out, w.cmdStart);
    out += "}}";
}

void Deliver(World& w, const ScriptEvent& ev)
{
    switch (ev.kind) {
    case ScriptEvent::Kind::Down: KeyDown(w, ev.key); break;
    case ScriptEvent::Kind::Up: KeyUp(w, ev.key); break;
    case ScriptEvent::Kind::Start: ClickStart(w); break;
    case ScriptEvent::Kind::MenuStart: MenuStart(w); break;
    case ScriptEvent::Kind::MenuExit: MenuExit(w); break;
    }
}

}  // namespace

void AppendTraceLine(std::string& out, std::int64_t tick, long long notices, const World& w)
{
    out += "{\"tick\": ";
    Num(out, tick);
    out += ", \"notices\": ";
    Num(out, notices);
    out += ", \"state\": ";
    State(out, w.state);
    out += ", \"window\": {\"Left\": ";
    Num(out, w.frame->Left());
    out += ", \"Width\": ";
    Num(out, w.frame->Width());
    out += ", \"Height\": ";
    Num(out, w.frame->Height());
    out += ", \"BackColor\": ";
    Colour(out, w.BackColor);
    out += "}, \"objects\": ";
    Objects(out, w);
    out += "}\n";
}

int Run(const Options& options, const std::vector<ScriptEvent>& events, std::FILE* out)
{
    HeadlessFrame frame(float(options.frameWidth), float(options.frameHeight),
                        float(options.frameLeft));
    World w = MakeWorld(frame, options.seed);
    Load(w);

    std::string buffer;
    buffer.reserve(1 << 20);
    bool writeFailed = false;
    const auto flush = [&] {
        if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size())
            writeFailed = true;
        buffer.clear();
    };
    const auto emit = [&](std::int64_t tick) {
        AppendTraceLine(buffer, tick, frame.Notices(), w);
        if (buffer.size() > (1 << 19))
            flush();
    };

    std::int64_t tick = 0;
    std::size_t next = 0;
    // Events for the state after `tick` ticks; false once Exit is chosen.
    const auto deliver = [&] {
        while (next < events.size() && events[next].tick == tick) {
            Deliver(w, events[next++]);
            if (w.ExitRequested)
                return false;
        }
        return true;
    };

    if (!options.final)
        emit(0);
    bool running = tick < options.ticks ? deliver() : false;
    while (running && tick < options.ticks) {
        RunTick(w);
        ++tick;
        if (!options.final)
            emit(tick);
        if (tick < options.ticks)
            running = deliver();
    }
    if (options.final)
        emit(tick);
    flush();
    if (std::fflush(out) != 0 || writeFailed || std::ferror(out)) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
