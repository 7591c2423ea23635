#include "view/scene_painter.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>

namespace vz::view {
namespace {

const char* const kAssetPaths[] = {
    ":/assets/player.png",       ":/assets/dead.png",       ":/assets/enemy-orange.png",
    ":/assets/enemy-green.png",  ":/assets/enemy-blue.png", ":/assets/widener.png",
    ":/assets/title.png",        ":/assets/howtoplay.png",
};

// Far enough outside any window to be invisible, small enough that the
// rasteriser never sees an absurd coordinate.
constexpr double kFarAway = 1 << 20;

// Twips to whole logical pixels. Edges are rounded, not sizes, so objects
// that touch in twips touch on screen.
int Px(double twips)
{
    if (!std::isfinite(twips))
        return static_cast<int>(-kFarAway);
    return static_cast<int>(std::clamp(std::round(twips / kTwipsPerPixel), -kFarAway, kFarAway));
}

QRect PixelRect(float left, float top, float width, float height)
{
    const int x0 = Px(left), y0 = Px(top);
    const int x1 = Px(double(left) + width), y1 = Px(double(top) + height);
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

class Painter {
public:
    Painter(QPainter& p, const SceneImages& images, QSize client)
        : p_(p), images_(images), client_(QPoint(0, 0), client),
          ratio_(p.device() ? p.device()->devicePixelRatioF() : 1.0)
    {
    }

    void DrawShape(const Shape& s, FillStyle fill)
    {
        if (!s.Visible)
            return;
        const QRect r = PixelRect(s.Left, s.Top, s.Width, s.Height);
        if (r.isEmpty())
            return;
        const int border = std::clamp<int>(s.BorderWidth, 0, 64);
        if (!r.adjusted(-border, -border, border, border).intersects(client_))
            return;
        if (s.Kind == ShapeKind::Rectangle)
            DrawRectangle(r, s, fill, border);
        else
            DrawRound(s.Kind == ShapeKind::Circle ? Square(r) : QRectF(r), s, fill, border);
    }

    void DrawImage(const Image& img, int slot)
    {
        if (!img.Visible)
            return;
        const QImage& src = images_.Get(img.Pic);
        if (src.isNull())
            return;
        const int x = Px(img.Left), y = Px(img.Top);
        if (!img.Stretch) {
            if (QRect(x, y, src.width(), src.height()).intersects(client_))
                p_.drawImage(QPoint(x, y), src);
            return;
        }
        const QRect r = PixelRect(img.Left, img.Top, img.Width, img.Height);
        if (r.isEmpty() || !r.intersects(client_))
            return;
        const QSize device(static_cast<int>(std::lround(r.width() * ratio_)),
                           static_cast<int>(std::lround(r.height() * ratio_)));
        if (device == src.size())
            p_.drawImage(r, src);
        else
            p_.drawImage(r, images_.StretchedTo(slot, img.Pic, device, ratio_));
    }

    // Centred, from the top edge, cut off at the label's sides.
    void DrawLabel(const Label& l)
    {
        if (!l.Visible || l.Caption.empty())
            return;
        const QRect r = PixelRect(l.Left, l.Top, l.Width, l.Height);
        if (r.isEmpty() || !r.intersects(client_))
            return;
        p_.setFont(images_.LabelFont());
        const QStaticText& text = images_.LabelText(l.Caption);
        const QSizeF size = text.size();
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        p_.setPen(Qt::black);
        p_.drawStaticText(QPointF(r.left() + (r.width() - size.width()) / 2, r.top()), text);
        p_.restore();
    }

private:
    static QRectF Square(const QRect& r)
    {
        const int d = std::min(r.width(), r.height());
        return QRectF(r.left() + (r.width() - d) / 2.0, r.top() + (r.height() - d) / 2.0, d, d);
    }

    static QBrush FillBrush(const Shape& s, FillStyle fill)
    {
        switch (fill) {
        case FillStyle::DownwardDiagonal: return QBrush(ToQColor(s.FillColor), Qt::FDiagPattern);
        case FillStyle::DiagonalCross: return QBrush(ToQColor(s.FillColor), Qt::DiagCrossPattern);
        case FillStyle::Solid: break;
        }
        return QBrush(ToQColor(s.FillColor));
    }

    // The outline is `border` pixels wide and centred on the rectangle's
    // edge: half outside, the other half (the larger one, if odd) inside.
    void DrawRectangle(const QRect& r, const Shape& s, FillStyle fill, int border)
    {
        p_.fillRect(r, FillBrush(s, fill));
        if (border == 0)
            return;
        const int out = border / 2, in = border - out;
        const QRect outer = r.adjusted(-out, -out, out, out);
        const QRect inner = r.adjusted(in, in, -in, -in);
        const QColor c = ToQColor(s.BorderColor);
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
    void DrawRound(const QRectF& r, const Shape& s, FillStyle fill, int border)
    {
        p_.setPen(Qt::NoPen);
        p_.setBrush(FillBrush(s, fill));
        p_.drawEllipse(r);
        if (border > 0) {
            const int out = border / 2, in = border - out;
            QPainterPath ring;  // odd-even fill: the band between the two
            ring.addEllipse(r.adjusted(-out, -out, out, out));
            ring.addEllipse(r.adjusted(in, in, -in, -in));
            p_.fillPath(ring, ToQColor(s.BorderColor));
        }
    }

    QPainter& p_;
    const SceneImages& images_;
    QRect client_;
    qreal ratio_;
};

}  // namespace

SceneImages::SceneImages()
{
    // Plain sans serif at 13.5 points; the int setter would drop the half.
    font_.setFamily(QStringLiteral("MS Sans Serif"));
    font_.setStyleHint(QFont::SansSerif);
    font_.setPointSizeF(13.5);
    font_.setWeight(QFont::Normal);

    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        QImage img(QString::fromLatin1(kAssetPaths[i]));
        if (img.isNull())
            continue;
        // Blitting is fastest from the raster engine's own formats.
        pictures_[i] = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                 : QImage::Format_RGB32);
    }
}

bool SceneImages::Complete() const
{
    return std::none_of(pictures_.begin(), pictures_.end(), [](const QImage& i) { return i.isNull(); });
}

const QImage& SceneImages::StretchedTo(int slot, Picture pic, QSize deviceSize, qreal ratio) const
{
    Scaled& s = scaled_[static_cast<std::size_t>(slot)];
    if (s.image.isNull() || s.pic != pic || s.size != deviceSize || s.ratio != ratio) {
        s.pic = pic;
        s.size = deviceSize;
        s.ratio = ratio;
        s.image = Get(pic).scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        s.image.setDevicePixelRatio(ratio);
    }
    return s.image;
}

const QStaticText& SceneImages::LabelText(const std::string& caption) const
{
    if (!labelReady_ || caption != caption_) {
        caption_ = caption;
        labelText_.setText(QString::fromStdString(caption));
        labelText_.setTextFormat(Qt::PlainText);
        labelText_.prepare(QTransform(), font_);
        labelReady_ = true;
    }
    return labelText_;
}

namespace {

// The part of the client area that the picture hides, or an empty rectangle
// when it hides nothing (hidden, missing or see-through).
QRect OpaqueArea(const Image& img, const SceneImages& images, QSize client)
{
    const QImage& pic = images.Get(img.Pic);
    if (!img.Visible || pic.isNull() || pic.hasAlphaChannel())
        return {};
    const QRect r = img.Stretch ? PixelRect(img.Left, img.Top, img.Width, img.Height)
                                : QRect(QPoint(Px(img.Left), Px(img.Top)), pic.size());
    return r.intersected(QRect(QPoint(0, 0), client));
}

}  // namespace

void PaintScene(QPainter& p, const World& w, const SceneImages& images, QSize client)
{
    p.setRenderHint(QPainter::NonCosmeticBrushPatterns);  // hatches scale with the screen
    Painter d(p, images, client);

    // The sheets are opaque: whatever lies under them is never seen, so each
    // layer is drawn only where the sheets in front leave it open (the title
    // screen then costs one blit).
    const QRegion all(QRect(QPoint(0, 0), client));
    const QRegion underHowToPlay = all - OpaqueArea(w.imgHowToPlay, images, client);
    const QRegion scene = underHowToPlay - OpaqueArea(w.imgMenu, images, client);
    // Draws one layer, clipped to where it can be seen.
    const auto layer = [&](const QRegion& open, auto&& draw) {
        if (open.isEmpty())
            return;
        if (open == all)
            return draw();
        p.save();
        p.setClipRegion(open, Qt::IntersectClip);
        draw();
        p.restore();
    };

    layer(scene, [&] {
        p.fillRect(QRect(QPoint(0, 0), client), ToQColor(w.BackColor));
        auto plain = [&](const Shape& s) { d.DrawShape(s, s.Fill); };

        for (int i = 0; i <= 8; ++i)
            plain(w.shpPlatform[i]);
        for (int i = 0; i <= 6; ++i)
            plain(w.shpBullet[i]);
        d.DrawImage(w.imgEnemy[1], 0);
        plain(w.shpEnemyBullet);
        d.DrawImage(w.imgEnemy[2], 1);
        d.DrawImage(w.imgEnemy[0], 2);
        plain(w.shpMissile);
        for (int i = 9; i <= 12; ++i)
            plain(w.shpPlatform[i]);

        d.DrawLabel(w.lblScore);
        plain(w.shpInvincible);
        // The player's pattern comes from its invincible look, not its fill.
        d.DrawShape(w.shpPlayer, w.shpPlayer.InvincibleLook == 5 ? FillStyle::DownwardDiagonal
                                                                 : FillStyle::Solid);
        d.DrawImage(w.imgPlayer, 3);
        d.DrawImage(w.imgBalloon, 4);
        d.DrawImage(w.imgDead, 5);
        d.DrawImage(w.imgNormal, 6);
        d.DrawImage(w.imgBig, 7);

        for (int i = 7; i <= 24; ++i)
            plain(w.shpBullet[i]);

        plain(w.shpMirror);
    });
    layer(underHowToPlay, [&] { d.DrawImage(w.imgMenu, 8); });
    d.DrawImage(w.imgHowToPlay, 9);
}

}  // namespace vz::view
