// SPDX-License-Identifier: MIT
#include "desktop/scene_painter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <QPainter>

#include "core/flow.h"
#include "core/headless_frame.h"
#include "core/stage.h"

namespace vz::desktop {
namespace {

const QSize kClient(366, 780);
const Rgb kBack{10, 20, 30};
const Rgb kGrey{128, 128, 128};

// A loaded world with every object hidden, so each test shows only what it
// puts on the stage.
struct Stage {
    HeadlessFrame frame;
    World w = MakeWorld(frame);
    SceneImages images;

    Stage()
    {
        Load(w);
        for (Shape* s : Shapes())
            s->Visible = false;
        for (Image* i : Images())
            i->Visible = false;
        w.lblScore.Visible = false;
        w.BackColor = kBack;
    }

    std::vector<Shape*> Shapes()
    {
        std::vector<Shape*> all{&w.shpMirror, &w.shpPlayer, &w.shpInvincible, &w.shpMissile,
                                &w.shpEnemyBullet};
        for (Shape& s : w.shpBullet)
            all.push_back(&s);
        for (Shape& s : w.shpPlatform)
            all.push_back(&s);
        return all;
    }

    std::vector<Image*> Images()
    {
        std::vector<Image*> all{&w.imgHowToPlay, &w.imgMenu, &w.imgBig,    &w.imgNormal,
                                &w.imgDead,      &w.imgBalloon, &w.imgPlayer};
        for (Image& i : w.imgEnemy)
            all.push_back(&i);
        return all;
    }

    QImage Paint(qreal ratio = 1, QSize client = kClient, int twipsPerPixel = kTwipsPerPixel)
    {
        QImage img(client * ratio, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::magenta);  // anything left unpainted shows up
        QPainter p(&img);
        PaintScene(p, w, images, client, twipsPerPixel);
        p.end();
        return img;
    }
};

Rgb At(const QImage& img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
               static_cast<std::uint8_t>(qBlue(c))};
}

std::string Str(Rgb c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

void Place(Shape& s, float left, float top, float width, float height)
{
    s.Left = left;
    s.Top = top;
    s.Width = width;
    s.Height = height;
    s.Visible = true;
}

TEST(ScenePainter, BackgroundFollowsTheScore)
{
    Stage s;
    for (double score : {0.0, 100000.0}) {
        s.w.state.Score = score;
        SetStage(s.w);
        const QImage img = s.Paint();
        for (QPoint p : {QPoint(0, 0), QPoint(200, 400), QPoint(365, 779)})
            EXPECT_EQ(Str(At(img, p.x(), p.y())), Str(StageColour(score))) << "score " << score;
    }
    EXPECT_EQ(Str(StageColour(0)), Str(Rgb{0, 255, 255}));
    EXPECT_EQ(Str(StageColour(100000)), Str(Rgb{0, 0, 180}));
}

// Platform 0 as laid out: 2640, 7560, 1215 x 375 twips is pixels 176..256
// by 504..528, with an outline 3 pixels wide centred on its edge.
TEST(ScenePainter, PlatformIsSolidWithACentredOutline)
{
    Stage s;
    s.w.shpPlatform[0].Visible = true;
    const QImage img = s.Paint();
    struct {
        int x, y;
        Rgb want;
    } probes[] = {
        {216, 516, kGreen}, {178, 516, kGreen}, {177, 516, kBlack}, {175, 516, kBlack},
        {174, 516, kBack},  {255, 516, kBlack}, {257, 516, kBlack}, {258, 516, kBack},
        {216, 503, kBlack}, {216, 502, kBack},  {216, 529, kBlack}, {216, 530, kBack},
    };
    for (const auto& p : probes)
        EXPECT_EQ(Str(At(img, p.x, p.y)), Str(p.want)) << p.x << "," << p.y;
}

// Counts the colours inside a rectangle of pixels.
std::map<std::string, int> Colours(const QImage& img, QRect r)
{
    std::map<std::string, int> n;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++n[Str(At(img, x, y))];
    return n;
}

TEST(ScenePainter, CrossHatchGapsShowWhatIsBehind)
{
    Stage s;
    Shape& red = s.w.shpPlatform[3];
    Place(red, 1500, 1800, 3000, 1200);
    red.FillColor = kRed;
    s.w.shpMirror.Visible = true;  // 1920, 2280, 1815 x 255: pixels 128..248 by 152..168
    const QRect inside(131, 155, 115, 11);

    auto n = Colours(s.Paint(), inside);
    EXPECT_EQ(n.size(), 2u);
    EXPECT_GT(n[Str(kGrey)], 0);
    EXPECT_GT(n[Str(kRed)], n[Str(kGrey)]);  // one-pixel lines, mostly gaps

    red.Visible = false;
    n = Colours(s.Paint(), inside);
    EXPECT_EQ(n.size(), 2u);
    EXPECT_GT(n[Str(kBack)], n[Str(kGrey)]);
}

TEST(ScenePainter, DownwardHatchRunsFromUpperLeftToLowerRightEveryEightPixels)
{
    Stage s;
    Shape& ring = s.w.shpInvincible;
    ring.Visible = true;
    Place(ring, 1500, 1500, 1500, 1500);  // pixels 100..199
    const QImage img = s.Paint();
    const Rgb hatch = ring.FillColor;
    int checked = 0;
    for (int x = 140; x < 160; ++x) {
        if (!(At(img, x, 150) == hatch))
            continue;
        ++checked;
        EXPECT_EQ(Str(At(img, x + 1, 151)), Str(hatch)) << x;
        EXPECT_EQ(Str(At(img, x - 1, 149)), Str(hatch)) << x;
        EXPECT_EQ(Str(At(img, x + 1, 149)), Str(kBack)) << x;
        EXPECT_EQ(Str(At(img, x + 8, 150)), Str(hatch)) << x;
        EXPECT_EQ(Str(At(img, x + 4, 150)), Str(kBack)) << x;
    }
    EXPECT_GE(checked, 2);
}

TEST(ScenePainter, PlayerLookChoosesSolidOrHatchedDisc)
{
    Stage s;
    Shape& p = s.w.shpPlayer;
    Place(p, 1500, 1500, 495, 495);  // pixels 100..132
    p.Fill = FillStyle::DownwardDiagonal;  // the look decides, not the fill
    const QRect core(110, 110, 13, 13);
    for (int look : {0, 5}) {
        p.InvincibleLook = static_cast<std::int16_t>(look);
        auto n = Colours(s.Paint(), core);
        if (look == 0)
            EXPECT_EQ(n.size(), 1u) << "solid red";
        else
            EXPECT_GT(n[Str(kBack)], 0) << "hatched";
        EXPECT_GT(n[Str(kRed)], 0);
    }
}

TEST(ScenePainter, PlayerCoversPlatformAndMirrorCoversPlayer)
{
    Stage s;
    Shape& plat = s.w.shpPlatform[12];  // drawn late among the platforms
    Place(plat, 1200, 1200, 1800, 900);  // pixels 80..199 by 80..139
    Image& face = s.w.imgPlayer;
    face.Left = 1500;
    face.Top = 1500;
    face.Visible = true;  // pixels 100..132
    QImage img = s.Paint();
    const QImage& pic = s.images.Get(Picture::PlayerFace);
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 0) << "the face picture is transparent in its corners";
    EXPECT_EQ(Str(At(img, 100, 100)), Str(kGreen)) << "corner shows the platform";
    EXPECT_EQ(img.pixel(116, 116), pic.pixel(16, 16)) << "the face covers the platform";

    Shape& m = s.w.shpMirror;
    Place(m, 1500, 1500, 1815, 255);
    m.Visible = true;
    img = s.Paint();
    int grey = 0;
    for (int x = 104; x < 130; ++x)
        grey += At(img, x, 106) == kGrey;
    EXPECT_GT(grey, 1) << "the mirror's hatch lies over the face";
}

TEST(ScenePainter, ObjectsOutsideAreClippedOrLeftOut)
{
    Stage s;
    const QImage empty = s.Paint();
    for (Shape& b : s.w.shpBullet) {
        b.Left = kParked;
        b.Top = kParked;
        b.Visible = true;
    }
    EXPECT_EQ(s.Paint(), empty) << "parked bullets draw nothing";

    Shape& plat = s.w.shpPlatform[0];
    Place(plat, -600, 3000, 1215, 375);  // pixels -40..40
    const QImage img = s.Paint();
    EXPECT_EQ(Str(At(img, 0, 210)), Str(kGreen));
    EXPECT_EQ(Str(At(img, 38, 210)), Str(kGreen));
    EXPECT_EQ(Str(At(img, 40, 210)), Str(kBlack));
    EXPECT_EQ(Str(At(img, 42, 210)), Str(kBack));
}

TEST(ScenePainter, PicturesStretchOrKeepTheirSize)
{
    Stage s;
    Image& face = s.w.imgPlayer;
    face.Left = 1500;
    face.Top = 1500;
    face.Visible = true;
    face.Width = 1455;  // balloon size: 97 x 73 pixels, wider than high
    face.Height = 1095;
    QImage img = s.Paint();
    EXPECT_FALSE(At(img, 100 + 48, 100 + 36) == kBack) << "centre of the stretched face";
    EXPECT_FALSE(At(img, 100 + 92, 100 + 36) == kBack) << "right edge of the face";
    EXPECT_EQ(Str(At(img, 100 + 99, 100 + 36)), Str(kBack));

    Image& enemy = s.w.imgEnemy[0];  // natural size, whatever its rectangle says
    enemy.Left = 0;
    enemy.Top = 6000;
    enemy.Width = 15;
    enemy.Height = 15;
    enemy.Visible = true;
    img = s.Paint();
    EXPECT_FALSE(At(img, 39, 400 + 39) == kBack);
}

TEST(ScenePainter, SheetsCoverTheWholeScene)
{
    Stage s;
    s.w.shpPlatform[0].Visible = true;
    s.w.imgMenu.Visible = true;
    QImage img = s.Paint();
    const QImage& title = s.images.Get(Picture::TitleSheet);
    for (QPoint p : {QPoint(0, 0), QPoint(216, 516), QPoint(365, 779)})
        EXPECT_EQ(img.pixel(p), title.pixel(p));

    // A window grown wider than the title sheet shows the scene beside it.
    img = s.Paint(1, QSize(633, 780));
    EXPECT_EQ(img.pixel(216, 516), title.pixel(216, 516));
    EXPECT_EQ(Str(At(img, 500, 100)), Str(kBack));

    s.w.imgHowToPlay.Visible = true;
    img = s.Paint();
    EXPECT_NE(img.pixel(216, 516), title.pixel(216, 516));
    EXPECT_EQ(img.pixel(365, 100), title.pixel(365, 100)) << "the title's last column shows";

    // Both sheets in a wide window: each layer shows exactly where the ones
    // in front leave it open. A platform straddles the title's right edge.
    Place(s.w.shpPlatform[0], 370 * 15, 300 * 15, 80 * 15, 20 * 15);
    s.w.shpPlatform[0].FillColor = kGreen;
    img = s.Paint(1, QSize(633, 780));
    const QImage& howTo = s.images.Get(Picture::HowToPlaySheet);
    const QImage scaled = howTo.scaled(365, 782, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(img.pixel(216, 516), scaled.pixel(216, 516));
    EXPECT_EQ(img.pixel(365, 100), title.pixel(365, 100));
    EXPECT_EQ(img.pixel(376, 310), title.pixel(376, 310)) << "the title hides the platform";
    EXPECT_EQ(Str(At(img, 420, 310)), Str(kGreen)) << "the platform beside the title";
    EXPECT_EQ(Str(At(img, 500, 100)), Str(kBack));
}

// The window's painter comes clipped to what needs painting; the scene keeps
// within that clip, sheets or no sheets.
TEST(ScenePainter, KeepsWithinTheCallersClip)
{
    Stage s;
    s.w.imgMenu.Visible = true;
    s.w.imgHowToPlay.Visible = true;
    for (QSize client : {kClient, QSize(633, 780)}) {
        QImage img(client, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::magenta);
        QPainter p(&img);
        p.setClipRect(QRect(0, 0, 10, 10));
        PaintScene(p, s.w, s.images, client);
        p.end();
        EXPECT_NE(img.pixel(5, 5), QColor(Qt::magenta).rgba());
        for (QPoint q : {QPoint(20, 20), QPoint(365, 100), QPoint(500, 100)}) {
            if (!img.valid(q))
                continue;
            EXPECT_EQ(img.pixel(q), QColor(Qt::magenta).rgba()) << q.x() << "," << q.y();
        }
    }
}

TEST(ScenePainter, LabelIsCentredAtTheTopAndCutOffAtItsSides)
{
    Stage s;
    Label& l = s.w.lblScore;  // pixels 8..104 by 8..32
    l.Visible = true;
    const QRect rect(8, 8, 97, 25);
    auto blackColumns = [&](const QImage& img) {
        std::vector<int> xs;
        for (int x = 0; x < kClient.width(); ++x)
            for (int y = 0; y < 60; ++y)
                if (At(img, x, y) == kBlack) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    for (const char* caption : {"1", "123456", "123456789012345678901234567890"}) {
        l.Caption = caption;
        const QImage img = s.Paint();
        const auto xs = blackColumns(img);
        ASSERT_FALSE(xs.empty()) << caption;
        EXPECT_GE(xs.front(), rect.left()) << caption;
        EXPECT_LE(xs.back(), rect.right()) << caption;
        const int middle = (xs.front() + xs.back()) / 2;
        EXPECT_NEAR(middle, 56, 3) << caption;
        for (int x = 0; x < kClient.width(); ++x)
            for (int y = 33; y < 60; ++y)
                ASSERT_FALSE(At(img, x, y) == kBlack) << caption << " below the label at " << x;
    }
}

TEST(ScenePainter, ScalesWithTheDevicePixelRatio)
{
    Stage s;
    s.w.shpPlatform[0].Visible = true;
    s.w.shpMirror.Visible = true;
    const QImage img = s.Paint(2);
    EXPECT_EQ(img.size(), kClient * 2);
    // The platform's outline is twice as wide, six device pixels centred on
    // its left edge at 2 * 176, its body twice as far.
    EXPECT_EQ(Str(At(img, 2 * 216, 2 * 516)), Str(kGreen));
    EXPECT_EQ(Str(At(img, 2 * 176 - 4, 2 * 516)), Str(kBack));
    EXPECT_EQ(Str(At(img, 2 * 176 - 3, 2 * 516)), Str(kBlack));
    EXPECT_EQ(Str(At(img, 2 * 176 + 2, 2 * 516)), Str(kBlack));
    EXPECT_EQ(Str(At(img, 2 * 176 + 3, 2 * 516)), Str(kGreen));
    // The hatch keeps its size on screen: a period of 16 device pixels.
    int first = -1;
    for (int x = 2 * 140; x < 2 * 160 && first < 0; ++x)
        if (At(img, x, 2 * 160) == kGrey)
            first = x;
    ASSERT_GE(first, 0);
    EXPECT_EQ(Str(At(img, first + 16, 2 * 160)), Str(kGrey));
    EXPECT_EQ(Str(At(img, first + 1, 2 * 160)), Str(kGrey)) << "lines two device pixels wide";
}

// Hatches keep whole device pixels at every density: lines one standard
// pixel wide every eight, rounded to the device.
TEST(ScenePainter, HatchesAreWholeDevicePixelsAtEveryDensity)
{
    struct {
        qreal ratio;
        int twipsPerPixel;
        int period, width;
    } cases[] = {
        {1, 15, 8, 1}, {1.5, 15, 12, 2}, {2, 15, 16, 2}, {3, 15, 24, 3}, {1, 18, 7, 1}, {2, 18, 13, 2},
    };
    Stage s;
    Shape& ring = s.w.shpInvincible;
    Place(ring, 1500, 1500, 1500, 1500);
    const Rgb hatch = ring.FillColor;
    for (const auto& c : cases) {
        SCOPED_TRACE("ratio " + std::to_string(c.ratio) + ", " + std::to_string(c.twipsPerPixel) + " twips");
        const QImage img = s.Paint(c.ratio, kClient, c.twipsPerPixel);
        // The middle row of the disc, in device pixels.
        const int y = static_cast<int>(2250 * c.ratio / c.twipsPerPixel);
        int x = static_cast<int>(2000 * c.ratio / c.twipsPerPixel);
        while (!(At(img, x, y) == hatch) || At(img, x - 1, y) == hatch)
            ASSERT_LT(++x, img.width()) << "no hatch line";
        for (int i = 0; i < c.width; ++i)
            EXPECT_EQ(Str(At(img, x + i, y)), Str(hatch)) << "line, " << i;
        EXPECT_EQ(Str(At(img, x + c.width, y)), Str(kBack)) << "gap";
        EXPECT_EQ(Str(At(img, x + c.period, y)), Str(hatch)) << "next line";
        EXPECT_EQ(Str(At(img, x + 1, y + 1)), Str(hatch)) << "upper left to lower right";
    }
}

// At more twips to the pixel the picture shrinks: edges, outlines and the
// label's font all follow, outlines in whole pixels.
TEST(ScenePainter, MoreTwipsToThePixelShrinksTheWholePicture)
{
    Stage s;
    s.w.shpPlatform[0].Visible = true;  // 2640, 7560, 1215 x 375 twips
    // At 18 twips a pixel: 146.7..214.2 by 420..440.8, so 147..213 by
    // 420..440, with an outline of 2.5 rounded to 3 pixels: one outside.
    QImage img = s.Paint(1, kClient, 18);
    struct {
        int x, y;
        Rgb want;
    } probes[] = {
        {180, 430, kGreen}, {145, 430, kBack}, {146, 430, kBlack}, {148, 430, kBlack},
        {149, 430, kGreen}, {214, 430, kBlack}, {215, 430, kBack}, {180, 418, kBack},
        {180, 419, kBlack}, {180, 441, kBlack}, {180, 442, kBack},
    };
    for (const auto& p : probes)
        EXPECT_EQ(Str(At(img, p.x, p.y)), Str(p.want)) << p.x << "," << p.y;

    // The label's text is 270 twips high: 18 pixels at 15 twips, 15 at 18.
    s.w.shpPlatform[0].Visible = false;
    s.w.lblScore.Visible = true;
    s.w.lblScore.Caption = "8888";
    const auto inkRows = [&](int twipsPerPixel) {
        const QImage text = s.Paint(1, kClient, twipsPerPixel);
        int first = -1, last = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 120; ++x)
                if (At(text, x, y) == kBlack) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return last - first + 1;
    };
    const int at15 = inkRows(15), at18 = inkRows(18);
    EXPECT_GE(at15, 10);
    EXPECT_NEAR(at18, at15 * 15.0 / 18, 1.5);
}

// The pictures come at 1x, 2x and 3x: at those densities a picture is its
// own file pixel for pixel, and in between the next larger one scaled down.
TEST(ScenePainter, PicturesComeAtTheDensityOfTheScreen)
{
    Stage s;
    Image& enemy = s.w.imgEnemy[0];  // natural size, 79 x 79 at 1x
    enemy.Left = 0;
    enemy.Top = 6000;
    enemy.Visible = true;
    for (int scale : {1, 2, 3}) {
        const QImage img = s.Paint(scale);
        const QString file = scale == 1 ? QStringLiteral(":/assets/enemy-orange.png")
                                        : QStringLiteral(":/assets/enemy-orange@%1x.png").arg(scale);
        const QImage want = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(want.width(), 79 * scale) << "QImage loads the file it is given, no other";
        int same = 0;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                same += qAlpha(want.pixel(x, y)) < 255 || img.pixel(x, 400 * scale + y) == want.pixel(x, y);
        EXPECT_EQ(same, want.width() * want.height()) << scale << "x";
    }
    // At 1.5 the 2x face is scaled down to 118.5, rounded to 119 pixels.
    const QImage img = s.Paint(1.5);
    EXPECT_FALSE(At(img, 116, 600 + 59) == kBack) << "right edge of the face";
    EXPECT_EQ(Str(At(img, 119, 600 + 59)), Str(kBack));
    EXPECT_EQ(s.images.Sized(0, Picture::EnemyOrange, QSize(119, 119)).size(), QSize(119, 119));
}

// The draw list sizes a picture by its name; the files built in have those
// sizes at 1x, 2x and 3x.
TEST(ScenePainter, PictureFilesHaveTheSizesTheDrawListGives)
{
    for (int i = 0; i < SceneImages::kPictures; ++i) {
        const draw::PictureFile& file = draw::FileOf(static_cast<Picture>(i));
        for (int scale : {1, 2, 3}) {
            const QString name = scale == 1 ? QStringLiteral(":/assets/%1.png").arg(QLatin1String(file.stem))
                                            : QStringLiteral(":/assets/%1@%2x.png").arg(QLatin1String(file.stem)).arg(scale);
            EXPECT_EQ(QImage(name).size(), QSize(file.width * scale, file.height * scale)) << file.stem << " " << scale;
        }
    }
}

}  // namespace
}  // namespace vz::desktop
