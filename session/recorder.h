// SPDX-License-Identifier: MIT
// Where a running game's lines go (its recording and its trace), and the
// recorder that writes a recording: whole lines, each in the file as soon as
// it happens, so a killed program loses nothing and never leaves half a
// line behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/input.h"

namespace vz::session {

// Takes whole lines, each ending in a newline.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void Write(std::string_view lines) = 0;

    // A replay that seeks back writes its lines again from an earlier tick:
    // Mark says where the lines written so far end, Rewind forgets every
    // line after a mark this sink gave (false where it cannot). A sink that
    // keeps only its last lines needs Lookback() lines written anew after a
    // rewind before it keeps what it kept.
    virtual std::uint64_t Mark() { return 0; }
    virtual bool Rewind(std::uint64_t) { return false; }
    virtual std::uint64_t Lookback() const { return 0; }
};

// Lines kept in memory, for players that write a script of their game.
class StringSink final : public LineSink {
public:
    void Write(std::string_view lines) override { text.append(lines); }
    std::uint64_t Mark() override { return text.size(); }
    bool Rewind(std::uint64_t mark) override
    {
        if (mark > text.size())
            return false;
        text.resize(std::size_t(mark));
        return true;
    }
    std::string text;
};

// Lines written straight to a file, unbuffered.
class LineFile final : public LineSink {
public:
    // Creates or empties the file; on failure returns null and says why.
    static std::unique_ptr<LineFile> Create(const std::string& path, std::string& error);
    ~LineFile() override;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Writes `text` (whole lines) in one go. A failure is reported once on
    // standard error; the game goes on.
    void Write(std::string_view text) override;
    // The bytes written; a rewind cuts the file there.
    std::uint64_t Mark() override { return written_; }
    bool Rewind(std::uint64_t mark) override;
    bool Failed() const { return failed_; }

private:
    LineFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    int fd_;
    std::string name_;
    std::uint64_t written_ = 0;
    bool failed_ = false;
};

// The script of a game as it is played: a replay of it with the replay
// tool, or in the window, is the same game tick for tick.
class Recorder {
public:
    explicit Recorder(LineSink& out) : out_(out) {}

    // The header: who wrote it, and the replay options that replay it (the
    // seed only when it is not the game's own).
    void Begin(std::string_view program, const FrameGeometry& atLoad, int twipsPerPixel,
               std::uint64_t seed = 0);
    // An input the world took after `ticks` ticks.
    void Take(std::int64_t ticks, const Input& in);
    // The game closed, however it closed.
    void End(std::int64_t ticks);

private:
    LineSink& out_;
    bool ended_ = false;
};

}  // namespace vz::session
