// SPDX-License-Identifier: MIT
// The browser page's raster draws the desktop window's frames pixel for
// pixel: played games, frame by frame, at several densities, compared with
// what the Qt painter paints, the score's glyphs aside (each draws them in
// its own font).
#include "draw/list_raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "core/numeric.h"
#include "session/options.h"
#include "session/script.h"
#include "session/session.h"
#include "desktop/scene_painter.h"

namespace vz::desktop {
namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pictures as the page gets them: each file's straight RGBA,
// premultiplied.
class PageImages {
public:
    const Pixels* At(Picture pic, int scale)
    {
        Pixels& p = files_[std::size_t(pic)][std::size_t(scale - 1)];
        if (p.bytes.empty()) {
            const QString stem = QString::fromLatin1(draw::FileOf(pic).stem);
            const QString name = scale == 1 ? QStringLiteral(":/assets/%1.png").arg(stem)
                                            : QStringLiteral(":/assets/%1@%2x.png").arg(stem).arg(scale);
            const QImage img = QImage(name).convertToFormat(QImage::Format_RGBA8888);
            if (img.isNull())
                return nullptr;
            p.width = img.width();
            p.height = img.height();
            p.bytes.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
            for (int y = 0; y < p.height; ++y)
                std::memcpy(p.Row(y), img.constScanLine(y), std::size_t(p.width) * 4);
            draw::Premultiply(p.bytes.data(), std::size_t(p.width) * std::size_t(p.height));
        }
        return &p;
    }

private:
    std::array<std::array<Pixels, 3>, 8> files_{};
};

struct Density {
    int twips;
    double ratio;
};

class RasterMatch : public ::testing::Test {
protected:
    SceneImages images;
    PageImages files;
    draw::ListRaster raster{[this](Picture pic, int scale) { return files.At(pic, scale); }, nullptr};
    Pixels frame;
    int framesCompared = 0;

    // Paints `w` both ways and says where the first difference lies, if any.
    std::string Compare(const World& w, Density d, int width, int height)
    {
        DrawList list;
        list.Build(w, ClientArea{width, height, d.twips, d.ratio});
        QImage qt(list.device.width, list.device.height, QImage::Format_RGB32);
        qt.setDevicePixelRatio(d.ratio);
        {
            QPainter p(&qt);
            PaintDrawList(p, list, images);
        }
        const QImage painted = qt.convertToFormat(QImage::Format_RGBA8888);
        raster.Draw(list, list.device, frame);
        DeviceRect label;
        for (const DrawItem& it : list.Items())
            if (it.kind == DrawItem::Kind::Label)
                label = it.box;
        ++framesCompared;
        for (int y = 0; y < frame.height; ++y) {
            const std::uint8_t* a = painted.constScanLine(y);
            const std::uint8_t* b = frame.Row(y);
            for (int x = 0; x < frame.width; ++x) {
                if (std::memcmp(a + 4 * x, b + 4 * x, 3) == 0 ||
                    (x >= label.left && x < label.left + label.width && y >= label.top && y < label.top + label.height))
                    continue;
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << ") at " << d.twips << " twips a pixel, ratio " << d.ratio
                  << ": Qt (" << int(a[4 * x]) << ", " << int(a[4 * x + 1]) << ", " << int(a[4 * x + 2]) << "), raster ("
                  << int(b[4 * x]) << ", " << int(b[4 * x + 1]) << ", " << int(b[4 * x + 2]) << ")";
                return s.str();
            }
        }
        return {};
    }

    // Plays a golden recording and compares every `every`th frame.
    void Play(const std::string& name, int every, const std::vector<Density>& densities)
    {
        const std::string text = ReadFile(std::string(VZ_GOLDEN_DIR) + "/" + name + ".script");
        std::vector<session::ScriptEvent> events;
        std::string error;
        ASSERT_TRUE(session::ParseScript(text, name, events, error)) << error;
        const std::vector<std::string> words = session::ReplayArguments(text);
        const std::vector<std::string_view> args(words.begin(), words.end());
        session::Options options;
        ASSERT_TRUE(session::ParseOptions(args, options, error)) << error;
        session::Session s;
        s.Replay(std::move(events));
        s.Load(options.Frame(), options.pixel);
        const float decoration = s.frame().Width() - 5490;
        for (std::int64_t t = 0; t <= options.ticks; ++t) {
            if (t % every == 0) {
                for (const Density d : densities) {
                    const int width = WholePixels(s.frame().Width() - decoration, d.twips, 1, 32767);
                    const int height = WholePixels(11700, d.twips, 1, 32767);
                    const std::string diff = Compare(s.world(), d, width, height);
                    ASSERT_EQ(diff, "") << name << " after " << t << " ticks";
                }
            }
            if (!s.Step())
                break;
        }
    }
};

TEST_F(RasterMatch, PlayedGamesAtEveryDensity)
{
    // The title and how-to-play sheets, steering, springs, kills, the dead
    // face, falls; then the ring (hatched disc), the balloon (the face
    // scaled), the widener, the mirror's cross-hatch and enemy fire.
    const std::vector<Density> densities = {{15, 1}, {15, 2}, {15, 1.5}, {18, 1}, {12, 1.25}};
    Play("climb-and-kills", 151, densities);
    Play("items-and-combat", 89, densities);
    Play("items-and-combat", 499, {{15, 3}});
    Play("exact-frames", 211, {{15, 1}, {16, 2}});
    EXPECT_GT(framesCompared, 250);
}

}  // namespace
}  // namespace vz::desktop
