// SPDX-License-Identifier: MIT
#include "embed/picture_store.h"

#include <algorithm>
#include <cmath>

#include "core/rules.h"
#include "draw/draw_list.h"

namespace vz::embed {

int PictureStore::Needs(const World& laidOut, Picture pic, int twipsPerPixel, double ratio)
{
    // Every picture object shown, at each size it takes: the face also at
    // the balloon's size, and as the dead face.
    World w = laidOut;
    // Works on a copy of the world in which every image is visible at the origin, so each one
    // reaches the draw list whatever the screen shows now.
    for (Image* img : {&w.imgHowToPlay, &w.imgMenu, &w.imgBig, &w.imgNormal, &w.imgDead, &w.imgBalloon,
                       &w.imgPlayer, &w.imgEnemy[0], &w.imgEnemy[1], &w.imgEnemy[2]}) {
        img->Visible = true;
        img->Left = img->Top = 0;
    }
    // A 1 x 1 area at the asked density; a ratio that is not positive or not finite falls back to
    // 1, as in Game::View.
    const draw::ClientArea area{1, 1, std::max(1, twipsPerPixel), ratio > 0 && std::isfinite(ratio) ? ratio : 1.0};
    int needs = 0;
    draw::DrawList list;
    // Four builds: the player face and the dead face, each at its own size and at the balloon's.
    for (const Picture face : {Picture::PlayerFace, Picture::DeadFace}) {
        for (const bool balloon : {false, true}) {
            World v = w;
            v.imgPlayer.Pic = face;
            if (balloon) {
                v.imgPlayer.Width = kBalloonWidth;
                v.imgPlayer.Height = kBalloonHeight;
            }
            list.Build(v, area);
            // PictureScale gives 1 to 3, so scale k sets bit k - 1: a picture drawn at 1x in one
            // build and 3x in another gives 0b101 = 5.
            for (const draw::DrawItem& it : list.Items())
                if (it.kind == draw::DrawItem::Kind::Picture && it.picture == pic)
                    needs |= 1 << (draw::PictureScale(draw::FileOf(pic), it.box.width, it.box.height) - 1);
        }
    }
    return needs;
}

bool PictureStore::Give(Picture pic, int scale, int width, int height, const std::uint8_t* rgba)
{
    const int p = int(pic);
    // Rejects a picture or scale out of range, a size that is not positive, and null data;
    // otherwise `rgba` must hold width * height * 4 bytes.
    if (p < 0 || p >= kPictures || scale < 1 || scale > kScales || width <= 0 || height <= 0 || !rgba)
        return false;
    // A later file for the same picture and scale replaces the earlier one.
    draw::Pixels& file = files_[std::size_t(p)][std::size_t(scale - 1)];
    file.width = width;
    file.height = height;
    file.bytes.assign(rgba, rgba + std::size_t(width) * std::size_t(height) * 4);
    // Premultiplied once on arrival, so drawing can blend the bytes as they are stored.
    draw::Premultiply(file.bytes.data(), std::size_t(width) * std::size_t(height));
    return true;
}

const draw::Pixels* PictureStore::At(Picture pic, int scale) const
{
    const int p = int(pic);
    if (p < 0 || p >= kPictures || scale < 1 || scale > kScales)
        return nullptr;
    const draw::Pixels& file = files_[std::size_t(p)][std::size_t(scale - 1)];
    // Empty bytes mark a slot never filled; Give always stores at least one pixel.
    return file.bytes.empty() ? nullptr : &file;
}

}  // namespace vz::embed
