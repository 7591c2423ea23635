// SPDX-License-Identifier: MIT
// What the page keeps of a game's trace: its memory stays flat over a game
// of any length. By default the last lines and a running digest of the
// whole; asked for at load, the whole trace, each line kept as what changed
// since the line before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/recorder.h"

namespace vz::embed {

class TraceKeeper final : public session::LineSink {
public:
    enum class Keep { Last, All };
    // The last lines kept, by default: a few seconds of play.
    static constexpr std::size_t kLastLines = 256;

    explicit TraceKeeper(Keep keep, std::size_t lastLines = kLastLines) : keep_(keep), most_(lastLines) {}

    // Whole lines, each ending in a line feed.
    void Write(std::string_view lines) override;

    // A mark is the number of lines written. Keep::All comes back to its
    // mark exactly; Keep::Last forgets its last lines on a rewind and keeps
    // them again once as many are written anew (Lookback).
    std::uint64_t Mark() override;
    bool Rewind(std::uint64_t mark) override;
    std::uint64_t Lookback() const override { return keep_ == Keep::Last ? most_ : 0; }

    // The lines kept, as one text: the whole trace, or its last lines.
    std::string Text() const;
    // Every line written, kept or not.
    std::uint64_t Lines() const { return lines_; }
    // FNV-1a 64 of every byte written: two traces agree when their digests
    // and line counts do.
    std::uint64_t Digest() const { return digest_; }
    // The bytes the kept lines take, about.
    std::size_t Bytes() const;

private:
    void Store(std::string_view line);

    // What a rewind to a mark restores: the digest, and the whole trace
    // kept (Keep::All) cut back to where it stood, with its last line.
    struct Marked {
        std::uint64_t digest;
        std::size_t allBytes;
        std::string previous;
        std::vector<std::size_t> previousFields;
    };

    Keep keep_;
    std::size_t most_;
    std::uint64_t lines_ = 0;
    std::uint64_t digest_ = 0xcbf29ce484222325ull;
    std::deque<std::string> last_;
    // Keep::All: the first line whole, then each line as the fields (split
    // at commas) that differ from the line before: per line a count, then
    // for each changed field its index and text, or the whole line when the
    // fields do not line up.
    std::vector<char> all_;
    std::string previous_;
    std::vector<std::size_t> previousFields_;
    std::map<std::uint64_t, Marked> marks_;
};

}  // namespace vz::embed
