/*
 * Turns the world's state into one JSON line per tick, and runs the headless replay that writes
 * those lines. Json appends members to a string owned by the caller and tracks only whether a
 * comma is due, so objects nest by calling Open and Close in matching order. Geometry, Object,
 * Indexed, State and Objects fix which members each line has and in what order. Run loads the
 * world in a headless frame, delivers each event at its tick, runs ticks and buffers the lines,
 * writing them in blocks of about half a megabyte and checking the stream once at the end.
 */
#include "tools/replay/trace.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/tick.h"

namespace vz::replay {
namespace {

// Writes one JSON object at a time, putting the separators in.
class Json {
public:
    explicit Json(std::string& out) : out_(out) {}

    // Without a name the object is a bare value, as the line's outer object is; first_ is set so
    // the first member inside gets no comma.
    Json& Open(const char* name = nullptr)
    {
        Name(name);
        out_ += '{';
        first_ = true;
        return *this;
    }
    // Clearing first_ makes the next member of the enclosing object, written after this one, get
    // its comma.
    Json& Close()
    {
        out_ += '}';
        first_ = false;
        return *this;
    }

    // to_chars with no format gives the shortest text that reads back exactly; 32 characters hold
    // any double or 64-bit integer written this way.
    template <class T>
    Json& Num(const char* name, T v)
    {
        Name(name);
        char buf[32];
        // Shortest text that reads back as the same single or double.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, r.ptr);
        return *this;
    }
    Json& Int(const char* name, int v) { return Num(name, v); }
    Json& Bool(const char* name, bool v)
    {
        Name(name);
        out_ += v ? "true" : "false";
        return *this;
    }
    // The three channels are widened to int16, so the colour is written as a numeric array [r, g,
    // b].
    Json& Colour(const char* name, Rgb c)
    {
        const std::array<std::int16_t, 3> rgb{c.r, c.g, c.b};
        return Array(name, rgb);
    }
    // Elements go through Num with no name, so Name adds nothing and the ", " between elements is
    // written here instead.
    template <std::size_t N>
    Json& Array(const char* name, const std::array<std::int16_t, N>& a)
    {
        Name(name);
        out_ += '[';
        for (std::size_t i = 0; i < N; ++i) {
            if (i)
                out_ += ", ";
            Num(nullptr, int(a[i]));
        }
        out_ += ']';
        return *this;
    }
    Json& String(const char* name, const std::string& s)
    {
        Name(name);
        out_ += '"';
        for (const char c : s) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out_ += esc;
            } else {
                out_ += c;
            }
        }
        out_ += '"';
        return *this;
    }

private:
    // A name starts a member; inside an array there is none.
    void Name(const char* name)
    {
        if (!name)
            return;
        if (!first_)
            out_ += ", ";
        first_ = false;
        out_ += '"';
        out_ += name;
        out_ += "\": ";
    }

    std::string& out_;
    bool first_ = true;
};

// Left, Top, Width, Height and Visible, then whatever the kind adds.
template <class Obj>
Json& Geometry(Json& j, const char* name, const Obj& o)
{
    return j.Open(name)
        .Num("Left", o.Left)
        .Num("Top", o.Top)
        .Num("Width", o.Width)
        .Num("Height", o.Height)
        .Bool("Visible", o.Visible);
}

void Object(Json& j, const char* name, const Image& i) { Geometry(j, name, i).Close(); }

void Object(Json& j, const char* name, const Shape& s)
{
    Geometry(j, name, s).Colour("FillColor", s.FillColor).Close();
}

// The member name is the group and its index, such as "shpBullet(3)".
template <class Obj>
void Indexed(Json& j, const char* group, int i, const Obj& o)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s(%d)", group, i);
    Object(j, name, o);
}

// The member order here is the order in every trace line, so reordering it changes every line of
// every trace.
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
    // "dead" is written only for Picture::DeadFace; every other picture is written as "normal".
    Geometry(j, "imgPlayer", w.imgPlayer)
        .String("Picture", w.imgPlayer.Pic == Picture::DeadFace ? "dead" : "normal")
        .Close();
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
    Geometry(j, "cmdStart", w.cmdStart).Close();
    j.Close();
}

}  // namespace

// Each line is one top-level object holding tick, notices, state, window and objects, in that
// order; the newline ends it.
void AppendTraceLine(std::string& out, std::int64_t tick, long long notices, const World& w)
{
    Json j(out);
    j.Open().Num("tick", tick).Num("notices", notices);
    State(j, w.state);
    j.Open("window")
        .Num("Left", w.frame->Left())
        .Num("Width", w.frame->Width())
        .Num("Height", w.frame->Height())
        .Colour("BackColor", w.BackColor)
        .Close();
    Objects(j, w);
    j.Close();
    out += '\n';
}

int Run(const Options& options, const std::vector<ScriptEvent>& events, std::FILE* out)
{
    // The frame uses the window's sizes at load, in twips; a pixel of 0 keeps them exact.
    HeadlessFrame frame(float(options.frameWidth), float(options.frameHeight),
                        float(options.frameLeft), options.pixel);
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
        // Writes once more than half a megabyte is buffered, so the 1 MB reserve usually holds a
        // full block plus the next line.
        if (buffer.size() > (1 << 19))
            flush();
    };

    std::int64_t tick = 0;
    std::size_t next = 0;
    // Events for the state after `tick` ticks; false once Exit is chosen.
    const auto deliver = [&] {
        while (next < events.size() && events[next].tick == tick) {
            Deliver(w, events[next++].input);
            if (w.ExitRequested)
                return false;
        }
        return true;
    };

    // The line for tick 0 shows the loaded world, before any event at tick 0 is delivered.
    if (!options.final)
        emit(0);
    // Events for tick `options.ticks` are never delivered, since no tick runs after them: with
    // --ticks 3 the lines are for ticks 0 to 3, and an event at tick 3 is dropped.
    bool running = tick < options.ticks ? deliver() : false;
    while (running && tick < options.ticks) {
        RunTick(w);
        ++tick;
        if (!options.final)
            emit(tick);
        if (tick < options.ticks)
            running = deliver();
    }
    // In final mode there is one line, for the last state reached, which is earlier than
    // `options.ticks` when Exit was chosen.
    if (options.final)
        emit(tick);
    flush();
    // One check covers the whole trace: a failed block, the final flush, and the stream's error
    // flag.
    if (std::fflush(out) != 0 || writeFailed || std::ferror(out)) {
        std::fprintf(stderr, "vodevevizer-replay: cannot write the trace: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace vz::replay
