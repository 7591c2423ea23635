// SPDX-License-Identifier: MIT
// The desktop window's frame of a recording after N ticks, as the window's
// painter paints it, for the browser page's tests to compare with its
// canvas:
//   vz-qt-frame --script FILE --ticks N --twips T --ratio R --out FRAME.ppm
// The client area is the page's: the recording's frame less its
// decorations at load, at T twips a logical pixel and R device pixels a
// logical pixel. Writes the frame as a binary PPM and prints one line of
// JSON: its size, the score label's box (device pixels) and caption.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "core/numeric.h"
#include "session/options.h"
#include "session/script.h"
#include "session/session.h"
#include "desktop/scene_painter.h"

namespace {

int Fail(const std::string& why)
{
    std::fprintf(stderr, "vz-qt-frame: %s\n", why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace vz;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::string script, out;
    long long ticks = 0;
    int twips = 15;
    double ratio = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i], value = argv[i + 1];
        if (opt == "--script")
            script = value;
        else if (opt == "--ticks")
            ticks = std::atoll(value.c_str());
        else if (opt == "--twips")
            twips = std::atoi(value.c_str());
        else if (opt == "--ratio")
            ratio = std::atof(value.c_str());
        else if (opt == "--out")
            out = value;
        else
            return Fail("unknown option " + opt);
    }
    std::ifstream in(script, std::ios::binary);
    if (script.empty() || out.empty() || !in || twips < 1 || ratio <= 0)
        return Fail("usage: --script FILE --ticks N --twips T --ratio R --out FRAME.ppm");
    std::ostringstream text;
    text << in.rdbuf();

    std::string error;
    std::vector<session::ScriptEvent> events;
    if (!session::ParseScript(text.str(), script, events, error))
        return Fail(error);
    const std::vector<std::string> words = session::ReplayArguments(text.str());
    const std::vector<std::string_view> args(words.begin(), words.end());
    session::Options options;
    if (!session::ParseOptions(args, options, error))
        return Fail(error);
    session::Session s(options.seed);
    s.Replay(std::move(events));
    s.Load(options.Frame(), options.pixel);
    const float decoration = s.frame().Width() - 5490;
    while (s.Ticks() < ticks && s.Step()) {
    }

    const int width = WholePixels(s.frame().Width() - decoration, twips, 1, 32767);
    const int height = WholePixels(11700, twips, 1, 32767);
    desktop::DrawList list;
    list.Build(s.world(), desktop::ClientArea{width, height, twips, ratio});
    QImage frame(list.device.width, list.device.height, QImage::Format_RGB32);
    frame.setDevicePixelRatio(ratio);
    desktop::SceneImages images;
    {
        QPainter p(&frame);
        desktop::PaintDrawList(p, list, images);
    }
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    std::ofstream ppm(out, std::ios::binary);
    ppm << "P6\n" << rgb.width() << ' ' << rgb.height() << "\n255\n";
    for (int y = 0; y < rgb.height(); ++y)
        ppm.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), std::streamsize(rgb.width()) * 3);
    if (!ppm)
        return Fail("cannot write " + out);

    desktop::DeviceRect label;
    std::string caption;
    for (const desktop::DrawItem& it : list.Items()) {
        if (it.kind == desktop::DrawItem::Kind::Label) {
            label = it.box;
            caption = it.text;
        }
    }
    std::printf("{\"ticks\": %lld, \"width\": %d, \"height\": %d, \"label\": [%d, %d, %d, %d], \"caption\": \"%s\"}\n",
                static_cast<long long>(s.Ticks()), rgb.width(), rgb.height(), label.left, label.top, label.width,
                label.height, caption.c_str());
    return 0;
}
