// SPDX-License-Identifier: MIT
// Arbitrary bytes become a seed, a frame and a run of input events and
// ticks; every invariant is checked after the load and after every tick.
//
// Layout: [flags][seed: 8 bytes][width: 2][height: 2][left: 2] then
// operations of one byte, some followed by an argument byte or two. Flag
// bit 0 chooses the frame from the bytes; otherwise the default frame.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/flow.h"
#include "core/input.h"
#include "session/session.h"
#include "tests/hardening/invariants.h"

namespace {

constexpr long kMaxTicks = 30000;  // enough for every speed to saturate

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    std::uint8_t U8() { return p_ == end_ ? 0 : *p_++; }
    std::uint16_t U16() { return std::uint16_t(U8() | U8() << 8); }
    std::uint64_t U64()
    {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(U8()) << (8 * i);
        return v;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

void Check(vz::hardening::InvariantChecker& checker, const vz::World& w, long tick)
{
    const std::string e = checker.Check(w);
    if (!e.empty()) {
        std::fprintf(stderr, "invariant broken after %ld ticks: %s\n", tick, e.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vz;
    Bytes in(data, size);
    const std::uint8_t flags = in.U8();
    const std::uint64_t seed = in.U64();
    const int width = 1 + in.U16() % 32767, height = 1 + in.U16() % 32767;
    const int left = std::int16_t(in.U16());
    session::Session game(seed);
    game.Load((flags & 1) ? FrameGeometry{float(width), float(height), float(left)}
                          : FrameGeometry{kDefaultFrameWidth, kDefaultFrameHeight, kDefaultFrameLeft});
    const World& w = game.world();
    hardening::InvariantChecker checker(w);
    long tick = 0;
    Check(checker, w, tick);

    const auto run = [&](long n) {
        for (long i = 0; i < n && tick < kMaxTicks; ++i) {
            game.Tick();
            ++tick;
            Check(checker, w, tick);
        }
    };
    while (!in.Empty() && tick < kMaxTicks && !w.ExitRequested) {
        const auto give = [&](const Input& input) { game.Take(input); };
        switch (in.U8() % 17) {
        case 0: give(Input::Press(kKeyLeft)); break;
        case 1: give(Input::Release(kKeyLeft)); break;
        case 2: give(Input::Press(kKeyRight)); break;
        case 3: give(Input::Release(kKeyRight)); break;
        case 4: give(Input::Press(kKeyUp)); break;
        case 5: give(Input::Release(kKeyUp)); break;
        case 6: give(Input::Press(kKeySpace)); break;
        case 7: give({Input::Kind::Start}); break;
        case 8: give({Input::Kind::MenuStart}); break;
        case 9: give(Input::Press(in.U8())); break;
        case 10: give(Input::Release(in.U8())); break;
        case 11: run(1); break;
        case 12: run(1 + in.U8()); break;
        case 13: run(1 + in.U16() % 8192); break;
        case 14: give({Input::Kind::MenuExit}); break;
        case 15: run(61); break;
        case 16: {
            // The desktop reframes the window, within the replay tool's ranges.
            const float fw = float(1 + in.U16() % 32767), fh = float(1 + in.U16() % 32767);
            give(Input::Reframe({fw, fh, float(std::int16_t(in.U16()))}));
            checker.Reframed(w);
            break;
        }
        }
        Check(checker, w, tick);
    }
    return 0;
}
