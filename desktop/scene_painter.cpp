// SPDX-License-Identifier: MIT
#include "desktop/scene_painter.h"

#include <cstring>

#include <algorithm>

#include <QPainter>
#include <QRegion>
#include <QString>

#include "draw/raster.h"

namespace vz::desktop {
namespace {

static_assert(DrawList::kTitleSheet == kSceneObjects - 2 && DrawList::kHowToPlaySheet == kSceneObjects - 1,
              "the sheets lie over everything else");

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

class Painter {
public:
    Painter(QPainter& p, const SceneImages& images, Hatch hatch, const QRect& dirty)
        : p_(p), images_(images), dirty_(dirty), hatch_(hatch)
    {
    }

    void Draw(const DrawItem& it)
    {
        if (!ToQRect(Reach(it)).intersects(dirty_))
            return;
        const QRect box = ToQRect(it.box);
        switch (it.kind) {
        case DrawItem::Kind::Rectangle: DrawRectangle(it, box); break;
        case DrawItem::Kind::Ellipse:
        case DrawItem::Kind::Circle: DrawRound(it); break;
        case DrawItem::Kind::Picture:
            if (!images_.Get(it.picture).isNull())  // a picture that failed to load is left out
                p_.drawImage(box.topLeft(), images_.Sized(it.depth, it.picture, box.size()));
            break;
        case DrawItem::Kind::Label: DrawLabel(it, box); break;
        }
    }

private:
    QBrush FillBrush(const DrawItem& it) const
    {
        if (it.pattern == FillStyle::Solid)
            return QBrush(ToQColor(it.fill));
        return images_.HatchBrush(it.fill, it.pattern, hatch_);
    }

    // The outline is centred on the rectangle's edge: half outside, the
    // other half (the larger one, if odd) inside.
    void DrawRectangle(const DrawItem& it, const QRect& r)
    {
        p_.fillRect(r, FillBrush(it));
        const int border = it.outlineWidth;
        if (border == 0)
            return;
        const int out = border / 2, in = border - out;
        const QRect outer = r.adjusted(-out, -out, out, out);
        const QRect inner = r.adjusted(in, in, -in, -in);
        const QColor c = ToQColor(it.outline);
        if (inner.isEmpty()) {
            p_.fillRect(outer, c);
            return;
        }
        p_.fillRect(QRect(outer.topLeft(), QPoint(outer.right(), inner.top() - 1)), c);
        p_.fillRect(QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight()), c);
        p_.fillRect(QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())), c);
        p_.fillRect(QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())), c);
    }

    // Row by row, the pixels whose centres lie in the shape: crisp edges
    // like the rectangles', and the very pixels the browser page draws.
    void DrawRound(const DrawItem& it)
    {
        const QBrush fill = FillBrush(it);
        InteriorSpans(it, [&](int y, int x0, int x1) { p_.fillRect(QRect(x0, y, x1 - x0, 1), fill); });
        const QColor outline = ToQColor(it.outline);
        OutlineSpans(it, [&](int y, int x0, int x1) { p_.fillRect(QRect(x0, y, x1 - x0, 1), outline); });
    }

    // Centred, from the top edge, cut off at the label's sides.
    void DrawLabel(const DrawItem& it, const QRect& r)
    {
        const SceneImages::LabelRun& text = images_.LabelText(it.text, it.fontPx);
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        p_.setPen(Qt::black);
        p_.drawGlyphRun(QPointF(r.left() + (r.width() - text.width) / 2, r.top() + text.ascent), text.glyphs);
        p_.restore();
    }

    QPainter& p_;
    const SceneImages& images_;
    QRect dirty_;  // nothing outside it is painted
    Hatch hatch_;
};

// The part of the client area that a sheet hides, or an empty rectangle when
// it hides nothing (absent, missing or see-through).
QRect OpaqueArea(const DrawItem* sheet, const SceneImages& images, const QRect& device)
{
    return sheet && images.Covers(sheet->picture) ? ToQRect(sheet->box).intersected(device) : QRect();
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
        const QLatin1String stem(draw::FileOf(pic).stem);
        const QString name = scale == 1 ? QStringLiteral(":/assets/%1.png").arg(stem)
                                        : QStringLiteral(":/assets/%1@%2x.png").arg(stem).arg(scale);
        QImage img(name);
        if (!img.isNull()) {
            // Blitting is fastest from the raster engine's own formats. The
            // alpha is premultiplied as the browser page does it.
            if (img.hasAlphaChannel()) {
                img = img.convertToFormat(QImage::Format_ARGB32);
                for (int y = 0; y < img.height(); ++y)
                    draw::Premultiply(img.scanLine(y), std::size_t(img.width()));
                img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
            } else {
                img = img.convertToFormat(QImage::Format_RGB32);
            }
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

bool SceneImages::Covers(Picture pic) const
{
    const QImage& natural = Get(pic);
    return !natural.isNull() && !natural.hasAlphaChannel();
}

const QImage& SceneImages::Sized(int depth, Picture pic, QSize deviceSize) const
{
    int scale = draw::PictureScale(draw::FileOf(pic), deviceSize.width(), deviceSize.height());
    while (scale > 1 && AtScale(pic, scale).isNull())
        --scale;
    const QImage& source = AtScale(pic, scale);
    if (source.size() == deviceSize || source.isNull())
        return source;
    Scaled& s = scaled_[static_cast<std::size_t>(std::clamp(depth, 0, kSlots - 1))];
    if (s.image.isNull() || s.pic != pic || s.size != deviceSize) {
        s.pic = pic;
        s.size = deviceSize;
        // Scaled by the page's own rule, so that both show the same pixels.
        Pixels from, to;
        from.width = source.width();
        from.height = source.height();
        from.bytes.resize(std::size_t(from.width) * std::size_t(from.height) * 4);
        for (int y = 0; y < from.height; ++y)
            std::memcpy(from.Row(y), source.constScanLine(y), std::size_t(from.width) * 4);
        ScalePicture(from, deviceSize.width(), deviceSize.height(), to);
        s.image = QImage(to.width, to.height, source.format());
        for (int y = 0; y < to.height; ++y)
            std::memcpy(s.image.scanLine(y), to.Row(y), std::size_t(to.width) * 4);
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

const QBrush& SceneImages::HatchBrush(Rgb colour, FillStyle style, Hatch hatch) const
{
    for (const HatchTile& h : hatches_)
        if (h.colour == colour && h.style == style && h.hatch == hatch)
            return h.brush;
    QImage tile(hatch.period, hatch.period, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const QRgb ink = qRgb(colour.r, colour.g, colour.b);
    for (int y = 0; y < hatch.period; ++y)
        for (int x = 0; x < hatch.period; ++x)
            if (HatchInks(style, hatch, x, y))
                tile.setPixel(x, y, ink);
    hatches_.push_back(HatchTile{colour, style, hatch, QBrush(tile)});
    return hatches_.back().brush;
}

ClientArea AreaOf(QSize client, int twipsPerPixel, qreal ratio)
{
    return ClientArea{client.width(), client.height(), twipsPerPixel, ratio};
}

void PaintDrawList(QPainter& p, const DrawList& list, const SceneImages& images)
{
    const qreal ratio = list.client.ratio;
    const QRect device = ToQRect(list.device);
    p.save();
    // From here on a unit is a device pixel, so every edge, outline and
    // hatch line lands on whole device pixels at any density.
    if (ratio != 1)
        p.scale(1 / ratio, 1 / ratio);
    QRect dirty = device;
    if (p.hasClipping())
        dirty &= p.clipBoundingRect().toAlignedRect();
    if (dirty.isEmpty()) {
        p.restore();
        return;
    }
    Painter d(p, images, list.hatch, dirty);

    // The sheets are opaque: whatever lies under them is never seen, so each
    // layer is drawn only where the sheets in front leave it open (the title
    // screen then costs one blit).
    const DrawItem* title = list.Find(DrawList::kTitleSheet);
    const DrawItem* howTo = list.Find(DrawList::kHowToPlaySheet);
    const QRegion all(device);
    const QRegion underHowToPlay = all - OpaqueArea(howTo, images, device);
    const QRegion scene = underHowToPlay - OpaqueArea(title, images, device);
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
        p.fillRect(device, ToQColor(list.background));
        for (const DrawItem& it : list.Items())
            if (it.depth < DrawList::kTitleSheet)
                d.Draw(it);
    });
    if (title)
        layer(underHowToPlay, [&] { d.Draw(*title); });
    if (howTo)
        d.Draw(*howTo);
    p.restore();
}

void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client, int twipsPerPixel)
{
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    DrawList list;
    list.Build(w, AreaOf(client, twipsPerPixel, ratio));
    PaintDrawList(p, list, images);
}

}  // namespace vz::desktop
