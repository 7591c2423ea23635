// SPDX-License-Identifier: MIT
// Runs a program as a child process with a time limit and collects its exit
// status and both outputs. POSIX only, like the tests that use it.
#pragma once

#include <string>
#include <vector>

namespace vz::hardening {

struct Outcome {
    int status = -1;       // exit status, when it exited
    int signal = 0;        // the signal that ended it, if one did
    bool timedOut = false; // killed after the time limit
    std::string out, err;
};

// `stdinPath` is opened as the child's standard input.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& stdinPath = "/dev/null", int timeoutSeconds = 120);

// A fresh directory under TMPDIR (or /tmp), removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Writes `content` to a file in the directory and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace vz::hardening
