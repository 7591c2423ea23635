// SPDX-License-Identifier: MIT
// Pictures and clips through FFmpeg's libraries: the game's PNG files read,
// a frame written as a PNG, a span of frames as a WebM clip in VP9. Every
// file comes out the same on every run: no dates, no version strings, the
// encoder's settings fixed.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "draw/raster.h"

namespace vz::replay {

// A PNG file's pixels as straight RGBA; false, with `error`, for one that
// cannot be read.
bool DecodePng(std::span<const std::uint8_t> file, draw::Pixels& rgba, std::string& error);

// A file the tool writes: opened (created) before the frames are drawn, so
// that one that cannot be written is refused at once; removed again unless
// it was finished (a regular file only: never a device such as /dev/full).
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() { Abandon(); }

    bool Open(const std::string& path, std::string& error);
    const std::string& Path() const { return path_; }
    std::FILE* Stream() { return file_; }
    // Closed and kept; false, with `error`, when the last bytes did not reach it.
    bool Keep(std::string& error);
    // Closed and removed, if it is still open.
    void Abandon();

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool regular_ = false;
};

// Writes a frame (RGBA, opaque) to `out` as a PNG and keeps the file.
bool WritePng(const draw::Pixels& frame, OutputFile& out, std::string& error);

// A clip written one frame at a time: a WebM file with one VP9 stream.
class ClipWriter {
public:
    struct Settings {
        int width = 0, height = 0;  // every frame's, device pixels
        int fps = 64;
        // VP9's lossless mode in planar RGB: each decoded frame is the
        // raster's frame exactly. Else 4:2:0 at a quality that keeps the
        // file small.
        bool lossless = false;
    };

    ClipWriter();
    ~ClipWriter();
    // Starts the clip in `out` (already open).
    bool Start(OutputFile& out, const Settings& settings, std::string& error);
    // The next frame, RGBA; a smaller one is padded with black on its right
    // and below.
    bool Add(const draw::Pixels& frame, std::string& error);
    // The encoder emptied, the file closed and kept.
    bool Finish(std::string& error);

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace vz::replay
