// SPDX-License-Identifier: MIT
#include "session/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "session/script.h"

namespace vz::session {

std::unique_ptr<LineFile> LineFile::Create(const std::string& path, std::string& error)
{
    // O_TRUNC empties an existing file. There is no O_APPEND, so after Rewind the next write lands
    // at the cut.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = PrintableName(path) + ": cannot write: " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<LineFile>(new LineFile(fd, PrintableName(path)));
}

LineFile::~LineFile() { ::close(fd_); }

void LineFile::Write(std::string_view text)
{
    // After one failure, every later line is dropped, so the error is printed only once.
    if (failed_)
        return;
    // write may take only part of the text; the loop sends the rest. written_ counts each byte
    // taken, so Mark matches the file's length. A write interrupted by a signal is retried.
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            std::fprintf(stderr, "vodevevizer: %s: cannot write: %s\n", name_.c_str(),
                         std::strerror(errno));
            return;
        }
        written_ += std::uint64_t(n);
        text.remove_prefix(std::size_t(n));
    }
}

bool LineFile::Rewind(std::uint64_t mark)
{
    // A mark past the bytes written cannot have been given by this file.
    if (mark > written_)
        return false;
    // Written without O_APPEND: the next line goes where the cut is.
    if (::ftruncate(fd_, off_t(mark)) != 0 || ::lseek(fd_, off_t(mark), SEEK_SET) < 0) {
        std::fprintf(stderr, "vodevevizer: %s: cannot rewind: %s\n", name_.c_str(), std::strerror(errno));
        return false;
    }
    written_ = mark;
    return true;
}

void Recorder::Begin(std::string_view program, const FrameGeometry& g, int twipsPerPixel,
                     std::uint64_t seed)
{
    // With seed 7, a 9600 by 7200 frame at left 0 and 15 twips a pixel, the second line reads "#
    // replay with: --seed 7 --frame 9600 7200 0 --pixel 15". %.9g is enough digits for a single to
    // read back as itself.
    std::string header = "# " + std::string(program) + " recording\n# replay with:";
    if (seed != 0)
        header += " --seed " + std::to_string(seed);
    char frame[100];
    std::snprintf(frame, sizeof frame, " --frame %.9g %.9g %.9g", double(g.Width), double(g.Height),
                  double(g.Left));
    header += frame;
    // Exact geometry is the replay tool's own default.
    if (twipsPerPixel > 0)
        header += " --pixel " + std::to_string(twipsPerPixel);
    out_.Write(header + '\n');
}

void Recorder::Take(std::int64_t ticks, const Input& in) { out_.Write(ScriptLine(ticks, in)); }

void Recorder::End(std::int64_t ticks)
{
    // A second End writes nothing, so the recording has at most one "ended after" line.
    if (ended_)
        return;
    ended_ = true;
    out_.Write("# ended after " + std::to_string(ticks) + " ticks\n");
}

}  // namespace vz::session
