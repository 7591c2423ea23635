#include "view/scene_painter.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>

namespace vz::view {
namespace {

const char* const kAssetStems[SceneImages::kPictures] = {
    "player", "dead", "enemy-orange", "enemy-green", "enemy-blue", "widener", "title", "howtoplay",
};

// Far enough outside any window to be invisible, small enough that the
// rasteriser never sees an absurd coordinate.
constexpr double kFarAway = 1 << 22;

// The label's font is 13.5 points: 270 twips high.
constexpr double kLabelTwips = 270;

// A hatch repeats every 8 standard pixels, in lines one standard pixel wide.
constexpr int kHatchPeriod = 8;

// Twips a standard pixel, the unit of outline widths and hatches.
constexpr double kStandardPixel = 15;

using Item = SceneLayout::Item;

// Twips to device pixels at one density.
class Geometry {
public:
    Geometry(int twipsPerPixel, qreal ratio) : scale_(ratio / std::max(1, twipsPerPixel)) {}

    // An edge, rounded to the nearest device pixel. Edges are rounded, not
    // sizes, so objects that touch in twips touch on screen.
    int Edge(double twips) const
    {
        if (!std::isfinite(twips))
            return static_cast<int>(-kFarAway);
        return static_cast<int>(std::clamp(std::round(twips * scale_), -kFarAway, kFarAway));
    }

    // A length, rounded on its own, so a picture keeps its size on screen
    // wherever it stands and is scaled once.
    int Length(double twips) const
    {
        if (!std::isfinite(twips))
            return 0;
        return static_cast<int>(std::clamp(std::round(twips * scale_), 0.0, kFarAway));
    }

    // `n` standard pixels (outlines, hatches): whole device pixels, at least
    // one, so they stay crisp at any density.
    int Pixels(int n) const
    {
        return n <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(n * kStandardPixel * scale_)));
    }

    QRect Box(float left, float top, float width, float height) const
    {
        const int x0 = Edge(left), y0 = Edge(top);
        const int x1 = Edge(double(left) + width), y1 = Edge(double(top) + height);
        return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
    }

private:
    double scale_;  // device pixels a twip
};

Item ShapeItem(const Shape& s, FillStyle pattern, const Geometry& g, const QRect& device)
{
    if (!s.Visible)
        return {};
    const QRect box = g.Box(s.Left, s.Top, s.Width, s.Height);
    if (box.isEmpty())
        return {};
    Item it;
    it.borderPx = static_cast<std::int16_t>(g.Pixels(std::clamp<int>(s.BorderWidth, 0, 64)));
    // Half the outline lies outside; a round edge may touch one pixel more.
    const int out = it.borderPx / 2 + (s.Kind == ShapeKind::Rectangle ? 0 : 1);
    it.reach = box.adjusted(-out, -out, out, out);
    if (!it.reach.intersects(device))
        return {};
    it.kind = s.Kind == ShapeKind::Rectangle ? Item::Kind::Rect
              : s.Kind == ShapeKind::Circle  ? Item::Kind::Circle
                                             : Item::Kind::Oval;
    it.box = box;
    it.fill = s.FillColor;
    it.pattern = pattern;
    it.border = it.borderPx > 0 ? s.BorderColor : Rgb{};
    return it;
}

Item PictureItem(const Image& img, const SceneImages& images, const Geometry& g, const QRect& device)
{
    if (!img.Visible)
        return {};
    const QImage& natural = images.Get(img.Pic);
    if (natural.isNull())
        return {};
    const QSize size = img.Stretch ? QSize(g.Length(img.Width), g.Length(img.Height))
                                   : QSize(g.Length(natural.width() * kStandardPixel),
                                           g.Length(natural.height() * kStandardPixel));
    const QRect box(QPoint(g.Edge(img.Left), g.Edge(img.Top)), size);
    if (box.isEmpty() || !box.intersects(device))
        return {};
    Item it;
    it.kind = Item::Kind::Picture;
    it.box = box;
    it.reach = box;
    it.opaque = !natural.hasAlphaChannel();
    it.pic = img.Pic;
    return it;
}

Item LabelItem(const Label& l, const Geometry& g, const QRect& device)
{
    if (!l.Visible || l.Caption.empty())
        return {};
    const QRect box = g.Box(l.Left, l.Top, l.Width, l.Height);
    if (box.isEmpty() || !box.intersects(device))
        return {};
    Item it;
    it.kind = Item::Kind::Label;
    it.box = box;
    it.reach = box;  // the caption is cut off at the label's sides
    it.fontPx = static_cast<std::int16_t>(std::max(1, g.Length(kLabelTwips)));
    it.caption = l.Caption;
    return it;
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

class Painter {
public:
    Painter(QPainter& p, const SceneImages& images, const Geometry& g, const QRect& dirty)
        : p_(p), images_(images), dirty_(dirty), period_(g.Pixels(kHatchPeriod)), lineWidth_(g.Pixels(1))
    {
    }

    void Draw(const Item& it, int slot)
    {
        if (it.kind == Item::Kind::None || !it.reach.intersects(dirty_))
            return;
        switch (it.kind) {
        case Item::Kind::Rect: DrawRectangle(it); break;
        case Item::Kind::Oval: DrawRound(it, QRectF(it.box)); break;
        case Item::Kind::Circle: DrawRound(it, Square(it.box)); break;
        case Item::Kind::Picture: p_.drawImage(it.box.topLeft(), images_.Sized(slot, it.pic, it.box.size())); break;
        case Item::Kind::Label: DrawLabel(it); break;
        case Item::Kind::None: break;
        }
    }

private:
    static QRectF Square(const QRect& r)
    {
        const int d = std::min(r.width(), r.height());
        return QRectF(r.left() + (r.width() - d) / 2.0, r.top() + (r.height() - d) / 2.0, d, d);
    }

    QBrush FillBrush(const Item& it) const
    {
        if (it.pattern == FillStyle::Solid)
            return QBrush(ToQColor(it.fill));
        return images_.Hatch(it.fill, it.pattern, period_, lineWidth_);
    }

    // The outline is `borderPx` wide and centred on the rectangle's edge:
    // half outside, the other half (the larger one, if odd) inside.
    void DrawRectangle(const Item& it)
    {
        const QRect& r = it.box;
        p_.fillRect(r, FillBrush(it));
        const int border = it.borderPx;
        if (border == 0)
            return;
        const int out = border / 2, in = border - out;
        const QRect outer = r.adjusted(-out, -out, out, out);
        const QRect inner = r.adjusted(in, in, -in, -in);
        const QColor c = ToQColor(it.border);
        if (inner.isEmpty()) {
            p_.fillRect(outer, c);
            return;
        }
        p_.fillRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)), c);
        p_.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), c);
        p_.fillRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())), c);
        p_.fillRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())), c);
    }

    // Crisp pixel edges like the rectangles'; smoothing a hatched disc costs
    // the raster engine twenty times as much.
    void DrawRound(const Item& it, const QRectF& r)
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(FillBrush(it));
        p_.drawEllipse(r);
        const int border = it.borderPx;
        if (border > 0) {
            const int out = border / 2, in = border - out;
            QPainterPath ring;  // odd-even fill: the band between the two
            ring.addEllipse(r.adjusted(-out, -out, out, out));
            ring.addEllipse(r.adjusted(in, in, -in, -in));
            p_.fillPath(ring, ToQColor(it.border));
        }
    }

    // Centred, from the top edge, cut off at the label's sides.
    void DrawLabel(const Item& it)
    {
        const QRect& r = it.box;
        const SceneImages::LabelRun& text = images_.LabelText(it.caption, it.fontPx);
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        p_.setPen(Qt::black);
        p_.drawGlyphRun(QPointF(r.left() + (r.width() - text.width) / 2, r.top() + text.ascent), text.glyphs);
        p_.restore();
    }

    QPainter& p_;
    const SceneImages& images_;
    QRect dirty_;  // nothing outside it is painted
    int period_;     // of a hatch, in device pixels
    int lineWidth_;  // of a hatch's lines
};

// The part of the client area that an item hides, or an empty rectangle when
// it hides nothing (hidden, missing or see-through).
QRect OpaqueArea(const Item& it, const QRect& device)
{
    return it.kind == Item::Kind::Picture && it.opaque ? it.box.intersected(device) : QRect();
}

}  // namespace

SceneImages::SceneImages()
{
    // Plain sans serif; its size follows the density.
    font_.setFamily(QStringLiteral("MS Sans Serif"));
    font_.setStyleHint(QFont::SansSerif);
    font_.setWeight(QFont::Normal);
    for (int i = 0; i < kPictures; ++i)
        AtScale(static_cast<Picture>(i), 1);
}

const QImage& SceneImages::AtScale(Picture pic, int scale) const
{
    const std::size_t i = Index(pic), k = static_cast<std::size_t>(scale - 1);
    if (!tried_[i][k]) {
        tried_[i][k] = true;
        // Qt picks no @2x file by itself when an image is loaded by name.
        const QString name = scale == 1 ? QStringLiteral(":/assets/%1.png").arg(QLatin1String(kAssetStems[i]))
                                        : QStringLiteral(":/assets/%1@%2x.png")
                                              .arg(QLatin1String(kAssetStems[i]))
                                              .arg(scale);
        QImage img(name);
        if (!img.isNull()) {
            // Blitting is fastest from the raster engine's own formats.
            img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32);
            img.setDevicePixelRatio(1);
        }
        pictures_[i][k] = std::move(img);
    }
    return pictures_[i][k];
}

bool SceneImages::Complete() const
{
    return std::none_of(pictures_.begin(), pictures_.end(), [](const auto& p) { return p[0].isNull(); });
}

const QImage& SceneImages::Sized(int slot, Picture pic, QSize deviceSize) const
{
    const QImage& natural = Get(pic);
    // The smallest picture at least as large as wanted: exact at 1x, 2x and
    // 3x, scaled down in between, never scaled up below 3x.
    int scale = 1;
    while (scale < kScales && (natural.width() * scale < deviceSize.width() ||
                               natural.height() * scale < deviceSize.height()))
        ++scale;
    while (scale > 1 && AtScale(pic, scale).isNull())
        --scale;
    const QImage& source = AtScale(pic, scale);
    if (source.size() == deviceSize || source.isNull())
        return source;
    Scaled& s = scaled_[static_cast<std::size_t>(std::clamp(slot, 0, kSlots - 1))];
    if (s.image.isNull() || s.pic != pic || s.size != deviceSize) {
        s.pic = pic;
        s.size = deviceSize;
        s.image = source.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return s.image;
}

const QFont& SceneImages::LabelFont(int pixelSize) const
{
    if (font_.pixelSize() != pixelSize)
        font_.setPixelSize(pixelSize);
    return font_;
}

const SceneImages::LabelRun& SceneImages::LabelText(const std::string& caption, int pixelSize) const
{
    if (labelReady_ && caption == caption_ && pixelSize == labelPx_)
        return label_;
    if (!labelReady_ || pixelSize != labelPx_)
        labelFont_ = QRawFont::fromFont(LabelFont(pixelSize));
    caption_ = caption;
    labelPx_ = pixelSize;
    labelReady_ = true;
    const QList<quint32> glyphs = labelFont_.glyphIndexesForString(QString::fromStdString(caption));
    const QList<QPointF> advances = labelFont_.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    qreal x = 0;
    for (const QPointF& a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x();
    }
    label_.glyphs.setRawFont(labelFont_);
    label_.glyphs.setGlyphIndexes(glyphs);
    label_.glyphs.setPositions(positions);
    label_.width = x;
    label_.ascent = labelFont_.ascent();
    return label_;
}

const QBrush& SceneImages::Hatch(Rgb colour, FillStyle style, int period, int width) const
{
    for (const HatchTile& h : hatches_)
        if (h.colour == colour && h.style == style && h.period == period && h.width == width)
            return h.brush;
    QImage tile(period, period, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const QRgb ink = qRgb(colour.r, colour.g, colour.b);
    for (int y = 0; y < period; ++y) {
        for (int x = 0; x < period; ++x) {
            // Upper left to lower right; the crossing lines the other way.
            const bool down = (x - y + period) % period < width;
            const bool up = (x + y + 1) % period < width;
            if (down || (style == FillStyle::DiagonalCross && up))
                tile.setPixel(x, y, ink);
        }
    }
    hatches_.push_back(HatchTile{colour, style, period, width, QBrush(tile)});
    return hatches_.back().brush;
}

void LayOutScene(SceneLayout& out, const World& w, const SceneImages& images, QSize client,
                 int twipsPerPixel, qreal ratio)
{
    const Geometry g(twipsPerPixel, ratio);
    const QRect device(0, 0, static_cast<int>(std::ceil(client.width() * ratio - 1e-9)),
                       static_cast<int>(std::ceil(client.height() * ratio - 1e-9)));
    out.client = client;
    out.device = device;
    out.ratio = ratio;
    out.twipsPerPixel = twipsPerPixel;
    out.back = w.BackColor;

    int n = 0;
    const auto shape = [&](const Shape& s, FillStyle pattern) { out.items[n++] = ShapeItem(s, pattern, g, device); };
    const auto plain = [&](const Shape& s) { shape(s, s.Fill); };
    const auto picture = [&](const Image& i) { out.items[n++] = PictureItem(i, images, g, device); };

    for (int i = 0; i <= 8; ++i)
        plain(w.shpPlatform[i]);
    for (int i = 0; i <= 6; ++i)
        plain(w.shpBullet[i]);
    picture(w.imgEnemy[1]);
    plain(w.shpEnemyBullet);
    picture(w.imgEnemy[2]);
    picture(w.imgEnemy[0]);
    plain(w.shpMissile);
    for (int i = 9; i <= 12; ++i)
        plain(w.shpPlatform[i]);

    out.items[n++] = LabelItem(w.lblScore, g, device);
    plain(w.shpInvincible);
    // The player's pattern comes from its invincible look, not its fill.
    shape(w.shpPlayer, w.shpPlayer.InvincibleLook == kHatchedLook ? FillStyle::DownwardDiagonal : FillStyle::Solid);
    picture(w.imgPlayer);
    picture(w.imgBalloon);
    picture(w.imgDead);
    picture(w.imgNormal);
    picture(w.imgBig);

    for (int i = 7; i <= 24; ++i)
        plain(w.shpBullet[i]);

    plain(w.shpMirror);
    picture(w.imgMenu);
    picture(w.imgHowToPlay);
}

void PaintLayout(QPainter& p, const SceneLayout& f, const SceneImages& images)
{
    p.save();
    // From here on a unit is a device pixel, so every edge, outline and
    // hatch line lands on whole device pixels at any density.
    if (f.ratio != 1)
        p.scale(1 / f.ratio, 1 / f.ratio);
    QRect dirty = f.device;
    if (p.hasClipping())
        dirty &= p.clipBoundingRect().toAlignedRect();
    if (dirty.isEmpty()) {
        p.restore();
        return;
    }
    Painter d(p, images, Geometry(f.twipsPerPixel, f.ratio), dirty);

    // The sheets are opaque: whatever lies under them is never seen, so each
    // layer is drawn only where the sheets in front leave it open (the title
    // screen then costs one blit).
    const Item& title = f.items[SceneLayout::kTitle];
    const Item& howTo = f.items[SceneLayout::kHowToPlay];
    const QRegion all(f.device);
    const QRegion underHowToPlay = all - OpaqueArea(howTo, f.device);
    const QRegion scene = underHowToPlay - OpaqueArea(title, f.device);
    // Draws one layer, clipped to where it can be seen.
    const auto layer = [&](const QRegion& open, auto&& draw) {
        if (open.isEmpty() || !open.intersects(dirty))
            return;
        if (open == all)
            return draw();
        p.save();
        p.setClipRegion(open, Qt::IntersectClip);
        draw();
        p.restore();
    };

    layer(scene, [&] {
        p.fillRect(f.device, ToQColor(f.back));
        for (int i = 0; i < SceneLayout::kTitle; ++i)
            d.Draw(f.items[i], i);
    });
    layer(underHowToPlay, [&] { d.Draw(title, SceneLayout::kTitle); });
    d.Draw(howTo, SceneLayout::kHowToPlay);
    p.restore();
}

void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client, int twipsPerPixel)
{
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    SceneLayout frame;
    LayOutScene(frame, w, images, client, twipsPerPixel, ratio);
    PaintLayout(p, frame, images);
}

}  // namespace vz::view
