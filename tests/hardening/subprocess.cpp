// SPDX-License-Identifier: MIT
#include "subprocess.h"

#include "support/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vz::hardening {
using test::ReadFile;

// mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the directory. An
// empty TMPDIR is treated like an unset one.
TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vz-hardening-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a temporary directory");
    path_ = tmpl;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const
{
    const std::string path = path_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), std::streamsize(content.size()));
    // Writing to a stream that failed to open does nothing and sets failbit. Checking the flush
    // therefore turns a failed open or a failed write into an exception.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
    return path;
}

// The child's outputs go to files in a private TempDir. The parent polls every 5 ms until the
// child exits or the deadline passes, then reads both files. The TempDir deletes them when the
// function returns.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& stdinPath, int timeoutSeconds)
{
    TempDir dir;
    const std::string outPath = dir.Path() + "/stdout", errPath = dir.Path() + "/stderr";
    std::vector<char*> argv;
    // argv points into the caller's strings, which outlive the exec. The const_cast is there only
    // because execv takes a non-const char* array ending in nullptr.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    // In the child, exit code 127 covers any failure to open a file, redirect a stream or exec.
    // _exit skips the atexit handlers and stdio buffers inherited from the test process.
    if (pid == 0) {
        const int in = open(stdinPath.c_str(), O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0)
            _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }

    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int wstatus = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            // After SIGKILL, the blocking waitpid reaps the child, so wstatus reports the signal
            // as well as timedOut.
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            o.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // If neither macro matches, status stays -1 and signal stays 0.
    if (WIFEXITED(wstatus))
        o.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus))
        o.signal = WTERMSIG(wstatus);
    o.out = ReadFile(outPath);
    o.err = ReadFile(errPath);
    return o;
}

}  // namespace vz::hardening
