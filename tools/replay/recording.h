// SPDX-License-Identifier: MIT
// Writing recordings and traces from a running game: whole lines, each one
// in the file as soon as it happens, so a killed program loses nothing and
// never leaves half a line behind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"

namespace vz::replay {

class LineFile {
public:
    // Creates or empties the file; on failure returns null and says why.
    static std::unique_ptr<LineFile> Create(const std::string& path, std::string& error);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Writes `text` (whole lines) in one go. A failure is reported once on
    // standard error; the game goes on.
    void Write(std::string_view text);
    bool Failed() const { return failed_; }

private:
    LineFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    int fd_;
    std::string name_;
    bool failed_ = false;
};

// The script of a game as it is played: a replay of it with the replay
// tool, or in the window, is the same game tick for tick.
class Recorder {
public:
    explicit Recorder(LineFile& file) : file_(file) {}

    // The header: who wrote it, and the options that replay it.
    void Begin(std::string_view program, const FrameGeometry& atLoad, int twipsPerPixel);
    // An input the world took after `ticks` ticks.
    void Take(std::int64_t ticks, const Input& in);
    // The game closed, however it closed.
    void End(std::int64_t ticks);

private:
    LineFile& file_;
    bool ended_ = false;
};

}  // namespace vz::replay
