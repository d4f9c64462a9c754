/*
 * Walks through the records of an enhanced metafile in order while keeping its own copy of the
 * drawing state, so that each text and rectangle is stored with the font height or colours then in
 * effect. EnumEnhMetaFile calls ReadRecord for each record, which passes it to Reader::Read; that
 * either updates the state or appends to the recording. The object table follows creation,
 * selection and deletion by handle index, and ReadMetafile returns the finished recording.
 */
#include "testsupport/metafile_recording.h"

#include <map>

namespace {

enum class Kind { font, pen, brush };

// One shape for all three kinds: fontHeight counts for fonts, colour for pens and brushes, and the
// field not used is 0.
struct MadeObject {
    Kind kind;
    long fontHeight;
    COLORREF colour;
};

struct Reader {
    MetafileRecording recording;
    std::map<DWORD, MadeObject> objects;  // by metafile handle index
    long fontHeight = 0;
    // Black text, a black pen and a white brush are what a new device context starts with, so
    // drawing before the first selection is recorded with these.
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF pen = RGB(0, 0, 0);
    COLORREF brush = RGB(255, 255, 255);

    void Made(DWORD index, MadeObject object) {
        // An index can be used again after a deletion, so the new object replaces whatever the
        // entry held.
        objects[index] = object;
        ++recording.objectsMade;
        ++recording.objectsLeft;
    }

    void Select(DWORD index) {
        auto found = objects.find(index);
        if (found == objects.end()) return;  // a stock object
        const MadeObject& object = found->second;
        if (object.kind == Kind::font) fontHeight = object.fontHeight;
        if (object.kind == Kind::pen) pen = object.colour;
        if (object.kind == Kind::brush) brush = object.colour;
    }

    void Text(const ENHMETARECORD* record, bool wide) {
        // The ANSI and wide records share one layout, so this cast serves both; only the
        // characters differ.
        const EMREXTTEXTOUTW* out = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
        const BYTE* base = reinterpret_cast<const BYTE*>(record);
        std::string text;
        if (wide) {
            // offString counts bytes from the start of the record, hence the BYTE pointer as base.
            const wchar_t* chars = reinterpret_cast<const wchar_t*>(base + out->emrtext.offString);
            int length = static_cast<int>(out->emrtext.nChars);
            // The first call measures and the second fills. nChars counts no terminator, so none
            // ends up in the text; a length of 0 gives 0 bytes and an empty string.
            int bytes = WideCharToMultiByte(CP_ACP, 0, chars, length, nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<size_t>(bytes));
            WideCharToMultiByte(CP_ACP, 0, chars, length, &text[0], bytes, nullptr, nullptr);
        } else {
            text.assign(reinterpret_cast<const char*>(base + out->emrtext.offString), out->emrtext.nChars);
        }
        recording.texts.push_back(
            {out->emrtext.ptlReference.x, out->emrtext.ptlReference.y, text, fontHeight, textColour});
    }

    void Read(const ENHMETARECORD* record) {
        switch (record->iType) {
            case EMR_SETMAPMODE:
                recording.mapMode = static_cast<int>(reinterpret_cast<const EMRSETMAPMODE*>(record)->iMode);
                break;
            case EMR_EXTCREATEFONTINDIRECTW: {
                const auto* font = reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record);
                const LOGFONTW& f = font->elfw.elfLogFont;
                recording.fonts.push_back({f.lfHeight, f.lfWidth, f.lfWeight, f.lfEscapement, f.lfOrientation,
                                           f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet,
                                           f.lfOutPrecision, f.lfClipPrecision, f.lfQuality,
                                           f.lfPitchAndFamily, f.lfFaceName});
                // The index ties later select and delete records to this font; its height is kept
                // as stored, sign included.
                Made(font->ihFont, {Kind::font, f.lfHeight, 0});
                break;
            }
            case EMR_CREATEPEN: {
                const auto* made = reinterpret_cast<const EMRCREATEPEN*>(record);
                Made(made->ihPen, {Kind::pen, 0, made->lopn.lopnColor});
                break;
            }
            case EMR_CREATEBRUSHINDIRECT: {
                const auto* made = reinterpret_cast<const EMRCREATEBRUSHINDIRECT*>(record);
                Made(made->ihBrush, {Kind::brush, 0, made->lb.lbColor});
                break;
            }
            case EMR_SELECTOBJECT:
                Select(reinterpret_cast<const EMRSELECTOBJECT*>(record)->ihObject);
                break;
            case EMR_DELETEOBJECT:
                // erase returns 0 for an index not in the table, so only known objects lower the
                // count: with three made and two of them deleted, objectsMade is 3 and objectsLeft
                // is 1.
                if (objects.erase(reinterpret_cast<const EMRDELETEOBJECT*>(record)->ihObject)) {
                    --recording.objectsLeft;
                }
                break;
            case EMR_SETTEXTCOLOR:
                textColour = reinterpret_cast<const EMRSETTEXTCOLOR*>(record)->crColor;
                break;
            case EMR_EXTTEXTOUTA:
            case EMR_EXTTEXTOUTW:
                Text(record, record->iType == EMR_EXTTEXTOUTW);
                break;
            case EMR_RECTANGLE:
                recording.rectangles.push_back(
                    {reinterpret_cast<const EMRRECTANGLE*>(record)->rclBox, pen, brush});
                break;
            case EMR_STRETCHBLT: {
                const auto* blt = reinterpret_cast<const EMRSTRETCHBLT*>(record);
                recording.bitmaps.push_back(
                    {blt->xDest, blt->yDest, blt->cxDest, blt->cyDest, blt->cxSrc, blt->cySrc});
                break;
            }
            // Other record types are passed over and leave no trace in the recording.
            default:
                break;
        }
    }
};

int CALLBACK ReadRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM reader) {
    reinterpret_cast<Reader*>(reader)->Read(record);
    // Zero would end the enumeration after this record.
    return 1;
}

}  // namespace

MetafileRecording ReadMetafile(HENHMETAFILE metafile) {
    Reader reader;
    // The records are only read and not played, so no device context or target rectangle is
    // needed.
    EnumEnhMetaFile(nullptr, metafile, ReadRecord, &reader, nullptr);
    return reader.recording;
}
