// SPDX-License-Identifier: MIT
// Vodevevizer: a face-shaped ball bounces up an endless shaft.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "session/recording.h"
#include "session/recorder.h"
#include "session/script.h"
#include "desktop/command_line.h"
#include "desktop/main_window.h"

namespace {

using namespace vz;

int Refuse(const std::string& what)
{
    std::fprintf(stderr, "vodevevizer: %s\nTry 'vodevevizer --help' for more information.\n",
                 what.c_str());
    return 2;
}

// A recording (or any script) and the frame it was played in.
std::shared_ptr<session::Recording> ReadRecording(const std::string& path, std::string& error)
{
    std::string text;
    const std::string name = path == "-" ? "<stdin>" : session::PrintableName(path);
    auto recording = std::make_shared<session::Recording>();
    if (!session::ReadScript(path, text, error) || !session::ParseRecording(text, name, *recording, error))
        return nullptr;
    if (recording->newer)
        std::fprintf(stderr, "vodevevizer: %s was made by vodevevizer %s, newer than this %s; it plays as this version knows it\n",
                     name.c_str(), recording->version.c_str(), VZ_VERSION);
    return recording;
}

// SIGTERM, SIGINT and SIGHUP close the window as its close button does, so
// a recording still says how long the game ran. The handler only writes a
// byte; the event loop does the rest.
int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

void CloseOnSignals(QWidget& window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        window.close();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<desktop::CommandLine> cl =
        desktop::ParseCommandLine(std::vector<std::string>(argv, argv + argc), error);
    if (!cl)
        return Refuse(error);
    if (cl->help) {
        std::fputs(desktop::kUsage, stdout);
        return 0;
    }
    if (cl->version) {
        std::puts("vodevevizer " VZ_VERSION);
        return 0;
    }

    desktop::MainWindow::Options options;
    if (cl->play) {
        if (!(options.recording = ReadRecording(*cl->play, error)))
            return Refuse(error);
    }
    options.speed = cl->speed;
    if (cl->at) {
        // Refused in words before the window opens, not clamped.
        const std::int64_t end = options.recording->length ? *options.recording->length
                                 : options.recording->events.empty() ? 0
                                                                       : options.recording->events.back().tick;
        if (*cl->at > end)
            return Refuse("--at " + std::to_string(*cl->at) + ": " + session::PrintableName(*cl->play) + " runs " +
                          std::to_string(end) + " ticks; the tick must be 0 to " + std::to_string(end));
        options.at = cl->at;
    }
    // Files to write are opened before the window shows, so a bad name is
    // told at once and not after a game.
    if (const auto clash = desktop::FileClash(*cl))
        return Refuse(*clash);
    std::unique_ptr<session::LineFile> record, trace;
    auto open = [&error](const std::optional<std::string>& path, std::unique_ptr<session::LineFile>& file) {
        return !path || (file = session::LineFile::Create(*path, error));
    };
    if (!open(cl->record, record) || !open(cl->trace, trace))
        return Refuse(error);
    options.record = record.get();
    options.trace = trace.get();

    if (const char* platform = desktop::PreferredPlatform(*cl, std::getenv("WAYLAND_DISPLAY"),
                                                       std::getenv("XDG_SESSION_TYPE"),
                                                       std::getenv("QT_QPA_PLATFORM")))
        setenv("QT_QPA_PLATFORM", platform, 1);
    std::vector<std::string> qtArgs = cl->toolkitArgs;
    std::vector<char*> qtArgv;
    for (std::string& a : qtArgs)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArgs.size());

    QApplication app(qtArgc, qtArgv.data());
    QApplication::setApplicationName(QStringLiteral("Vodevevizer"));
    QApplication::setApplicationVersion(QStringLiteral(VZ_VERSION));
    // The desktop entry, so that Wayland compositors find its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vodevevizer.Vodevevizer"));

    desktop::MainWindow window(options);
    if (!window.images().Complete())
        std::fprintf(stderr, "vodevevizer: some pictures are missing from this build\n");
    CloseOnSignals(window);
    window.show();
    return app.exec();
}
