// The swatch pages drawn through GDI, exactly as Print draws them on the
// printer: for an in-tree program that draws a page of a print-out onto a
// device context of its own (a bitmap, a metafile). Windows only.
//
// The device context's logical units must be the layout's, as MM_LOMETRIC
// makes them on a printer: x to the right and y upward from the top-left
// corner of the printable area, HORZSIZE x VERTSIZE tenths spanning it.
// The drawing leaves GDI's background mode and colour as the device context
// has them (a new one: opaque, white), and sets the text colour.
//
//   SwatchFonts fonts(geometry.variant);
//   SwatchPages pages(records, count, matching, job, similar, geometry);
//   while (pages.NextPage()) {
//       if (wanted) DrawSwatchPage(dc, pages, geometry, fonts, logos);
//       else SkipSwatchPage(pages);
//   }
#pragma once

#include <windows.h>

#include "swatch_layout.h"
#include "unique_handle.h"

namespace tintpal {

// The two fonts of a sheet, made once for a whole print-out: the large one
// for the names and the footer lines, the small one for the captions. Print
// asks for the default quality, which leaves it to the printer; a program
// that draws on a bitmap of the printer's resolution may ask for glyphs
// without anti-aliasing, as a printer puts them on paper, whatever the
// screen's font smoothing.
class SwatchFonts {
public:
    explicit SwatchFonts(const SheetVariant& variant, BYTE quality = DEFAULT_QUALITY);

    HFONT Names() const { return names_.get(); }
    HFONT Captions() const { return captions_.get(); }

private:
    platform::UniqueGdiObject<HFONT> names_;
    platform::UniqueGdiObject<HFONT> captions_;
};

// Draws the current page of `pages` (after NextPage) on `dc`: each tile,
// then the footer, whose logo is the bitmap resource of `logos` (the
// library's module when it prints; a program that links the library's code
// carries them itself). False when a swatch could not be drawn; the page is
// left unfinished then.
bool DrawSwatchPage(HDC dc, SwatchPages& pages, const PageGeometry& geometry, const SwatchFonts& fonts,
                    HINSTANCE logos);

// Lays out the current page of `pages` without drawing it, so that the next
// page is the one that print draws after it.
void SkipSwatchPage(SwatchPages& pages);

}  // namespace tintpal
