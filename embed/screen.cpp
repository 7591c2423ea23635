// SPDX-License-Identifier: MIT
#include "embed/screen.h"

#include <algorithm>

namespace vz::embed {

// Both callbacks capture `this`, which is why copying is deleted: a copy would call back into the
// original. Pictures are looked up in the store and label coverage comes from this screen's
// one-entry cache.
Screen::Screen(const PictureStore& pictures, LabelInk ink)
    : pictures_(pictures),
      raster_([this](Picture pic, int scale) { return pictures_.At(pic, scale); },
              [this](const draw::DrawItem& label) { return LabelCoverage(label); }),
      ink_(std::move(ink))
{
}

void Screen::Forget()
{
    raster_.Forget();
    whole_ = true;
}

void Screen::Show(const draw::DrawList& shown, const draw::DrawList& next, bool whole)
{
    // While a whole repaint is pending, tracking single changes is pointless; the flag stays set
    // until Paint.
    if (whole || whole_) {
        whole_ = true;
        return;
    }
    // A sheet that covers everything, unchanged, hides every change behind
    // it.
    std::size_t hidden = 0;  // the layers it hides
    // The how-to-play sheet is tried first and hides the two layers below it, the title sheet one.
    // It counts only when it is unchanged, covers the whole device area, and its 1x file is
    // opaque.
    for (const int sheet : {draw::DrawList::kHowToPlaySheet, draw::DrawList::kTitleSheet}) {
        const draw::DrawItem* a = shown.Find(sheet);
        const draw::DrawItem* b = next.Find(sheet);
        const draw::Pixels* file = a ? pictures_.At(a->picture, 1) : nullptr;
        if (a && b && *a == *b && a->box.left <= 0 && a->box.top <= 0 &&
            a->box.left + a->box.width >= next.device.width && a->box.top + a->box.height >= next.device.height &&
            file && file->Opaque()) {
            hidden = sheet == draw::DrawList::kHowToPlaySheet ? 2 : 1;
            break;
        }
    }
    draw::FindChanges(shown, next, changes_);
    // The gained strip is added even when a sheet hides the layers.
    damage_.Add(draw::GainedStrip(shown, next));
    for (std::size_t layer = hidden; layer < changes_.size(); ++layer)
        for (const draw::DeviceRect& r : changes_[layer])
            damage_.Add(r);
}

const std::vector<draw::DeviceRect>& Screen::Paint(const draw::DrawList& shown, bool blank)
{
    painted_.clear();
    // A blank canvas forces everything to be painted.
    whole_ = whole_ || blank;
    // Returning before the whole flag is cleared keeps it set, so the first Paint after loading
    // draws everything.
    if (shown.device.Empty())
        return painted_;  // nothing loaded yet
    if (whole_) {
        damage_.All(shown.device);
        whole_ = false;
    }
    for (const draw::DeviceRect& r : damage_.Joined()) {
        raster_.Draw(shown, r, pixels_);
        // Each rectangle is clipped to the pixel buffer, and only a non-empty result is reported
        // as painted.
        const int l = std::max(0, r.left), t = std::max(0, r.top);
        const int rr = std::min(pixels_.width, r.left + r.width), b = std::min(pixels_.height, r.top + r.height);
        if (rr > l && b > t)
            painted_.push_back({l, t, rr - l, b - t});
    }
    damage_.Clear();
    return painted_;
}

const std::vector<std::uint8_t>* Screen::LabelCoverage(const draw::DrawItem& label)
{
    if (!ink_)
        return nullptr;
    Ink& k = label_;
    // A cache of one label, keyed by text, font size and box size; two labels drawn in turn ink
    // each other out of it every time.
    if (!k.ready || k.text != label.text || k.fontPx != label.fontPx || k.width != label.box.width ||
        k.height != label.box.height) {
        k.text = label.text;
        k.fontPx = label.fontPx;
        k.width = label.box.width;
        k.height = label.box.height;
        // The buffer is zeroed to the box's size before the ink draws into it.
        k.coverage.assign(std::size_t(k.width) * std::size_t(k.height), 0);
        ink_(label, k.coverage);
        k.ready = true;
    }
    return &k.coverage;
}

}  // namespace vz::embed
