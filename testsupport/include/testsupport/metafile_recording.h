// What a drawing left in an enhanced metafile, read back with
// EnumEnhMetaFile: the texts, swatches and bitmaps with the font, colours
// and objects in effect when each was drawn, the fonts made, and whether
// every object made was deleted again. Windows only.
#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <vector>

struct DrawnText {
    long x, y;
    std::string text;
    long fontHeight;  // of the font selected at the time
    COLORREF colour;

    bool operator==(const DrawnText& o) const {
        return x == o.x && y == o.y && text == o.text && fontHeight == o.fontHeight && colour == o.colour;
    }
};

struct DrawnRectangle {
    RECTL box;
    COLORREF pen, brush;

    bool operator==(const DrawnRectangle& o) const {
        return box.left == o.box.left && box.top == o.box.top && box.right == o.box.right &&
               box.bottom == o.box.bottom && pen == o.pen && brush == o.brush;
    }
};

struct DrawnBitmap {
    long x, y, width, height;  // destination
    long sourceWidth, sourceHeight;

    bool operator==(const DrawnBitmap& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height &&
               sourceWidth == o.sourceWidth && sourceHeight == o.sourceHeight;
    }
};

struct MadeFont {
    long height, width, weight, escapement, orientation;
    int italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
    std::wstring face;
};

struct MetafileRecording {
    int mapMode = 0;
    std::vector<MadeFont> fonts;
    std::vector<DrawnText> texts;
    std::vector<DrawnRectangle> rectangles;
    std::vector<DrawnBitmap> bitmaps;
    int objectsMade = 0;
    int objectsLeft = 0;  // made and not deleted
};

MetafileRecording ReadMetafile(HENHMETAFILE metafile);

#endif
