// SPDX-License-Identifier: MIT
#include "tools/replay/caption.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace vz::replay {
namespace {

// One character at one size: its advance, and its ink in a box `pad`
// wider on each side than the advance, from the font's top to below its
// descent.
struct Glyph {
    // advance is the unhinted advance in pixels and may be fractional; pad, width and height are
    // whole pixels; ink holds one coverage byte per pixel, row by row, width bytes to a row.
    double advance = 0;
    int pad = 0, width = 0, height = 0;
    std::vector<std::uint8_t> ink;
};

// Holds one FreeType face chosen through fontconfig and a cache of rendered glyphs keyed by pixel
// size and character; CaptionInk creates it and shares it with the closure it returns.
class Font {
public:
    // If FreeType cannot start, no font matches or the face cannot be opened, face_ stays null and
    // Ready reports false; nothing is thrown.
    Font()
    {
        if (FT_Init_FreeType(&library_) != 0)
            return;
        // The pattern names a family with sans-serif as fallback; the two substitute calls fill in
        // defaults so that FcFontMatch returns the closest installed font.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("MS Sans Serif,sans-serif"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        int index = 0;
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // FC_INDEX picks the face inside a collection file; index stays 0 when the match has
            // none.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face_) != 0)
                face_ = nullptr;
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    ~Font()
    {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
        FcFini();  // fontconfig's caches, which a leak checker would count
    }
    bool Ready() const { return face_ != nullptr; }

    // Requires Ready(). A cached glyph is returned only while its width is above zero, so one
    // whose character failed to load is tried again on each call.
    const Glyph& At(unsigned char ch, int fontPx)
    {
        Glyph& g = glyphs_[{fontPx, ch}];
        if (g.width > 0)
            return g;
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(std::max(1, fontPx)));
        const FT_Size_Metrics& m = face_->size->metrics;
        // FreeType size metrics are 26.6 fixed point, so dividing by 64 gives pixels: an ascender
        // of 832 gives 13.
        const int ascent = int(std::lround(double(m.ascender) / 64));
        const int descent = int(std::ceil(double(-m.descender) / 64));
        // Half the pixel size, rounded up: 13 px gives a pad of 7.
        g.pad = (fontPx + 1) / 2;
        if (FT_Load_Char(face_, ch, FT_LOAD_RENDER) != 0)
            return g;
        const FT_GlyphSlot slot = face_->glyph;
        // linearHoriAdvance is 16.16 fixed point: 458752 / 65536 gives 7.0 pixels.
        g.advance = double(slot->linearHoriAdvance) / 65536;
        // An advance of 7.0 at 13 px with pad 7 gives a box 7 + 14 = 21 pixels wide.
        g.width = int(std::ceil(g.advance)) + 2 * g.pad;
        g.height = ascent + descent + g.pad;
        g.ink.assign(std::size_t(g.width) * std::size_t(g.height), 0);
        const FT_Bitmap& b = slot->bitmap;
        for (unsigned y = 0; y < b.rows; ++y) {
            // bitmap_top is the bitmap's top row above the baseline, and the baseline lies at row
            // ascent of the box; rows or columns falling outside the box are dropped.
            const int gy = ascent - slot->bitmap_top + int(y);
            for (unsigned x = 0; x < b.width; ++x) {
                // bitmap_left is measured from the pen, which sits pad columns inside the box.
                const int gx = g.pad + slot->bitmap_left + int(x);
                if (gy >= 0 && gy < g.height && gx >= 0 && gx < g.width)
                    g.ink[std::size_t(gy) * std::size_t(g.width) + std::size_t(gx)] =
                        b.buffer[std::ptrdiff_t(y) * b.pitch + x];
            }
        }
        return g;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<std::pair<int, unsigned char>, Glyph> glyphs_;
};

}  // namespace

// The closure holds the Font through a shared_ptr, so every copy of the returned LabelInk uses one
// glyph cache.
Frames::LabelInk CaptionInk()
{
    auto font = std::make_shared<Font>();
    if (!font->Ready())
        return nullptr;
    // Centred at the top of the box, each character on a whole pixel.
    return [font](const draw::DrawItem& label, std::vector<std::uint8_t>& out) {
        // out must already hold width × height bytes; it is cleared and then receives coverage
        // only.
        const int width = label.box.width, height = label.box.height;
        std::vector<const Glyph*> chars;
        double total = 0;
        for (const char c : label.text) {
            chars.push_back(&font->At(static_cast<unsigned char>(c), label.fontPx));
            total += chars.back()->advance;
        }
        std::fill(out.begin(), out.end(), 0);
        // The line is centred on the box: width 100 and total advance 30 put the pen at 35.
        double x = double(width) / 2 - total / 2;
        for (const Glyph* g : chars) {
            // Each glyph's box starts pad columns left of its rounded pen position; columns left
            // of 0 or at or past width are skipped.
            const int left = int(std::lround(x)) - g->pad;
            // Glyph rows start at the box's top row, so the text hangs from the top and rows below
            // height are cut off.
            for (int y = 0; y < std::min(height, g->height); ++y) {
                for (int i = std::max(0, -left); i < g->width && left + i < width; ++i) {
                    std::uint8_t& o = out[std::size_t(y) * std::size_t(width) + std::size_t(left + i)];
                    // Where the ink of neighbouring glyphs overlaps it adds up and stops at 255.
                    o = std::uint8_t(std::min(255, o + g->ink[std::size_t(y) * std::size_t(g->width) + std::size_t(i)]));
                }
            }
            // The pen moves by the unrounded advance, so rounding is applied per glyph and does
            // not accumulate along the line.
            x += g->advance;
        }
    };
}

}  // namespace vz::replay
