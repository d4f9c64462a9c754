// The swatch pages' GDI drawing: each tile's name, swatch and caption and
// each footer's logo and lines, in the layout's units. Print draws every
// page of a print-out on the printer with it; the tool draws a page on a
// device context of its own.
#include "internal/swatch_drawing.h"

#include <cstring>

namespace tintpal {
namespace {

const COLORREF kNameColour = RGB(0, 0, 0);
const COLORREF kCaptionColour = RGB(20, 21, 20);

// Layout distances below the top edge become MM_LOMETRIC y, which grows
// upward from the top edge.
int X(long long x) { return static_cast<int>(x); }
int Y(long long distance) { return static_cast<int>(-distance); }

HFONT MakeFont(int height, BYTE quality) {
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, quality, 0,
                       "Times New Roman");
}

using platform::Select;

// Name, swatch and caption of one tile; false when the swatch could not be
// drawn.
bool DrawTile(HDC dc, const SwatchTile& tile, const SwatchFonts& fonts) {
    const PR_PALETTE_RECORD_V3& record = *tile.record;
    {
        SetTextColor(dc, kNameColour);
        const auto font = Select(dc, fonts.Names());
        TextOutA(dc, X(tile.left), Y(tile.top), record.name, static_cast<int>(tile.nameLength));
    }
    {
        COLORREF colour = RGB(record.output[0], record.output[1], record.output[2]);
        platform::UniqueGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
        platform::UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
        const auto penSelection = Select(dc, pen.get());
        const auto brushSelection = Select(dc, brush.get());
        if (!Rectangle(dc, X(tile.left), Y(tile.swatchTop), X(tile.right), Y(tile.swatchBottom)))
            return false;
    }
    {
        const auto font = Select(dc, fonts.Captions());
        SetTextColor(dc, kCaptionColour);
        TextOutA(dc, X(tile.left), Y(tile.captionTop), tile.caption,
                 static_cast<int>(std::strlen(tile.caption)));
    }
    return true;
}

// The logo through a memory context of its own, then the footer lines in
// the colour that the last caption left.
void DrawFooter(HDC dc, const PageGeometry& page, const SwatchFooter& footer, const SwatchFonts& fonts,
                HINSTANCE logos) {
    platform::UniqueDc memory(CreateCompatibleDC(dc));
    platform::UniqueGdiObject<HBITMAP> logo(
        footer.logoId ? static_cast<HBITMAP>(LoadImageA(logos, MAKEINTRESOURCEA(footer.logoId), IMAGE_BITMAP,
                                                        footer.logoWidth, kLogoHeight, LR_CREATEDIBSECTION))
                      : nullptr);
    const auto bitmap = Select(memory.get(), logo.get());
    if (logo) {
        // A positive height from the lower edge mirrors the bitmap, whose
        // artwork is stored upside down.
        StretchBlt(dc, X(page.x0), Y(page.logoBottom), kLogoAreaWidth, kLogoAreaHeight, memory.get(), 0, 0,
                   footer.logoWidth, kLogoHeight, SRCCOPY);
    }
    const auto font = Select(dc, fonts.Names());
    const char* lines[3] = {footer.line1, footer.line2, footer.line3};
    int count = footer.hasLine3 ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        TextOutA(dc, X(page.x0), Y(page.lineTop[i]), lines[i], lstrlenA(lines[i]));
    }
}

}  // namespace

SwatchFonts::SwatchFonts(const SheetVariant& variant, BYTE quality)
    : names_(MakeFont(variant.largeFontHeight, quality)),
      captions_(MakeFont(variant.smallFontHeight, quality)) {}

bool DrawSwatchPage(HDC dc, SwatchPages& pages, const PageGeometry& geometry, const SwatchFonts& fonts,
                    HINSTANCE logos) {
    SwatchTile tile;
    while (pages.NextTile(tile)) {
        if (!DrawTile(dc, tile, fonts)) return false;
    }
    SwatchFooter footer;
    pages.Footer(footer);
    DrawFooter(dc, geometry, footer, fonts, logos);
    return true;
}

void SkipSwatchPage(SwatchPages& pages) {
    SwatchTile tile;
    while (pages.NextTile(tile)) {
    }
    SwatchFooter footer;
    pages.Footer(footer);
}

}  // namespace tintpal
