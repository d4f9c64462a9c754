// Public interface of tintpal: spot-colour palettes for the printer driver.
//
// The driver compiles against this header and owns the objects it creates,
// so every structure below is a binary contract: the static_asserts pin the
// sizes and offsets that 64-bit Windows gives them, on both build targets.
#pragma once

#include <cstddef>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include "wintypes.h"
#endif

#if defined(TINTPAL_STATIC)
#define TINTPAL_API
#elif defined(_WIN32)
#if defined(TINTPAL_BUILDING)
#define TINTPAL_API __declspec(dllexport)
#else
#define TINTPAL_API __declspec(dllimport)
#endif
#else
#define TINTPAL_API __attribute__((visibility("default")))
#endif

// One palette entry; also the record of the current palette file layout.
struct PR_PALETTE_RECORD_V3 {
    BYTE printer;
    BYTE substrate;
    BYTE resolution;
    BYTE inkType;
    BYTE paperType;
    BYTE mode;
    BYTE type;
    BYTE unnamed;  // no meaning; copied along with the record, never exported
    DWORD reserved1;
    DWORD reserved2;
    DWORD reserved3;
    char name[104];  // NUL-terminated when it fits; readers stop at the field end
    DWORD sequence;
    BYTE red;
    BYTE green;
    BYTE blue;
    BYTE colorModel;
    BYTE output[8];
};

static_assert(sizeof(PR_PALETTE_RECORD_V3) == 140, "palette record is 140 bytes");
static_assert(offsetof(PR_PALETTE_RECORD_V3, printer) == 0, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, substrate) == 1, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, resolution) == 2, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, inkType) == 3, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, paperType) == 4, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, mode) == 5, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, type) == 6, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, unnamed) == 7, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, reserved1) == 8, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, reserved2) == 12, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, reserved3) == 16, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, name) == 20, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, sequence) == 124, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, red) == 128, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, green) == 129, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, blue) == 130, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, colorModel) == 131, "record layout");
static_assert(offsetof(PR_PALETTE_RECORD_V3, output) == 132, "record layout");

// Header of the driver's private device-mode block.
struct OEM_DMEXTRAHEADER {
    DWORD dwSize;
    DWORD dwSignature;
    DWORD dwVersion;
};

// The driver's private device-mode block. Only the named fields are used by
// the library; the driver defines the rest, which stays opaque here.
struct OEMDEV {
    OEM_DMEXTRAHEADER dmExtraHeader;
    BYTE driverData[528];
    BYTE bSubstrateFlag;
    BYTE unused541[3];
    DWORD dwSubstrate;
    DWORD dwInkType;
    DWORD dwResolution;
    DWORD unused556;
    DWORD dwPaperType;
    BYTE bJobFlagA;
    BYTE bJobFlagB;
};

// "TFSM" as the little-endian u32 in dwSignature.
const DWORD OEMDEV_SIGNATURE = 0x4D534654;

static_assert(offsetof(OEMDEV, dmExtraHeader) == 0, "OEMDEV layout");
static_assert(offsetof(OEMDEV, dmExtraHeader) + offsetof(OEM_DMEXTRAHEADER, dwSignature) == 4,
              "OEMDEV layout");
static_assert(offsetof(OEMDEV, dmExtraHeader) + offsetof(OEM_DMEXTRAHEADER, dwVersion) == 8, "OEMDEV layout");
static_assert(offsetof(OEMDEV, bSubstrateFlag) == 540, "OEMDEV layout");
static_assert(offsetof(OEMDEV, dwSubstrate) == 544, "OEMDEV layout");
static_assert(offsetof(OEMDEV, dwInkType) == 548, "OEMDEV layout");
static_assert(offsetof(OEMDEV, dwResolution) == 552, "OEMDEV layout");
static_assert(offsetof(OEMDEV, dwPaperType) == 560, "OEMDEV layout");
static_assert(offsetof(OEMDEV, bJobFlagA) == 564, "OEMDEV layout");
static_assert(offsetof(OEMDEV, bJobFlagB) == 565, "OEMDEV layout");

// One entry of the colour lookup table: inline in a bucket, or an overflow
// entry of that bucket's chain.
struct COLOR_HASH_ENTRY {
    int inUse;
    DWORD rgb;        // COLORREF of the record's colour, top byte 0
    DWORD outputRgb;  // output[0..2] packed as a COLORREF
    COLOR_HASH_ENTRY* next;
    COLOR_HASH_ENTRY* reservedLink;  // always null
    PR_PALETTE_RECORD_V3 record;
};

static_assert(offsetof(COLOR_HASH_ENTRY, inUse) == 0, "hash entry layout");
static_assert(offsetof(COLOR_HASH_ENTRY, rgb) == 4, "hash entry layout");
static_assert(offsetof(COLOR_HASH_ENTRY, outputRgb) == 8, "hash entry layout");
static_assert(offsetof(COLOR_HASH_ENTRY, next) == 16, "hash entry layout");
static_assert(offsetof(COLOR_HASH_ENTRY, reservedLink) == 24, "hash entry layout");
static_assert(offsetof(COLOR_HASH_ENTRY, record) == 32, "hash entry layout");
static_assert(sizeof(COLOR_HASH_ENTRY) == 176, "hash entry layout");

// The caller's parameter block for printing swatch pages.
struct PRINT_PALETTE_DATA {
    int channelCount;
    int printer;
    const char* printerName;
    int substrate;
    const char* footerText1;
    int mode;
    int resolution;
    const char* footerText2;
    short printQuality;
    short yResolution;
    int inkType;
    int paperType;
    int channelA;
    int channelB;
    int channelC;
};

static_assert(offsetof(PRINT_PALETTE_DATA, channelCount) == 0, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, printer) == 4, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, printerName) == 8, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, substrate) == 16, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, footerText1) == 24, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, mode) == 32, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, resolution) == 36, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, footerText2) == 40, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, printQuality) == 48, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, yResolution) == 50, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, inkType) == 52, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, paperType) == 56, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, channelA) == 60, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, channelB) == 64, "print data layout");
static_assert(offsetof(PRINT_PALETTE_DATA, channelC) == 68, "print data layout");
static_assert(sizeof(PRINT_PALETTE_DATA) == 72, "print data layout");

// Palette version numbers: 0..6 name the legacy layouts 2K1..2K7, 7 the
// current one. Save treats every other value as 7.
const int TINTPAL_CURRENT_VERSION = 7;

// Grants the library's own tests access to the private members; each test
// area defines its own specialisation.
template <class Area>
struct CTintmatchPaletteTestAccess;

// One palette: a growable array of records, a 256-bucket colour lookup built
// from them, the version that Save writes, and whether the records are only
// a filtered part of a file. The data members are part of the binary
// contract with the driver, in this order and with these widths.
class TINTPAL_API CTintmatchPalette {
public:
    bool isPartial;
    int version;
    bool hashTableBuilt;
    HANDLE heap;
    COLOR_HASH_ENTRY buckets[256];
    PR_PALETTE_RECORD_V3* data;
    int size;
    int maxSize;
    int growBy;

    // Object, version and comparisons
    CTintmatchPalette(int initialVersion = TINTPAL_CURRENT_VERSION);
    CTintmatchPalette(char* path);
    CTintmatchPalette(const CTintmatchPalette& other);
    ~CTintmatchPalette();
    CTintmatchPalette& operator=(const CTintmatchPalette& other);

    int GetVersion();
    void SetVersion(int newVersion);
    bool ComparePaletteRecToPaletteRec(PR_PALETTE_RECORD_V3* a, PR_PALETTE_RECORD_V3* b);
    int CompareNameAndRgbValues(PR_PALETTE_RECORD_V3* a, PR_PALETTE_RECORD_V3* b);

    // Record array. Indexes and counts are the caller's to keep in range.
    void SetSize(int newSize, int newGrowBy = -1);
    int GetSize() const;
    INT_PTR GetUpperBound() const;
    PR_PALETTE_RECORD_V3 GetAt(int index) const;
    PR_PALETTE_RECORD_V3 operator[](int index) const;
    PR_PALETTE_RECORD_V3& ElementAt(int index);
    PR_PALETTE_RECORD_V3& operator[](int index);
    void SetAt(INT_PTR index, PR_PALETTE_RECORD_V3 record);
    PR_PALETTE_RECORD_V3* GetData();
    const PR_PALETTE_RECORD_V3* GetData() const;
    void SetAtGrow(int index, PR_PALETTE_RECORD_V3 record);
    int Add(PR_PALETTE_RECORD_V3 record);
    int Append(const CTintmatchPalette& source);
    void Copy(const CTintmatchPalette& source);
    void FreeExtra();
    void InsertAt(int index, PR_PALETTE_RECORD_V3 record, int count = 1);
    void InsertAt(int index, CTintmatchPalette* source);
    void RemoveAt(int index, int count = 1);
    void RemoveAll();

    // Colour lookup: 1 and the answer in *out when found, else 0.
    int IsColorInPalette(COLORREF color, DWORD* out);
    int IsColorInPalette(COLORREF color, DWORD* out, OEMDEV* device);
    bool matchPaletteRec(PR_PALETTE_RECORD_V3 record, OEMDEV* device);

    // Binary palette files
    int Open(char* path);
    int OpenPart(char* path, int printer, int substrate, int mode, int resolution, int inkType);
    bool Save(char* path);

    // CSV interchange
    int Import(char* path, bool replaceType2Only, bool replace, bool skipType1);
    bool Export(char* path, bool skipType1, int exportVersion);

#ifdef _WIN32
    // Swatch pages on a printer: S_OK, or E_FAIL when the job could not be
    // made. Every problem is also shown to the user in a message box.
    int Print(PRINT_PALETTE_DATA* data, bool similar);
#endif

private:
    template <class Area>
    friend struct CTintmatchPaletteTestAccess;

    int Hash(int red, int green, int blue);
    void InitHashTable();
    int BuildHashTable();
    void DeleteHashTable();
    void RebuildHashTable();
    void CopyHashTableFrom(const CTintmatchPalette& other);
    void AssignFrom(const CTintmatchPalette& other);

    bool IsVersion2K1(FILE* file);
    bool IsVersion2K2(FILE* file);
    bool IsVersion2K3(FILE* file);
    bool IsVersion2K4(FILE* file);
    bool IsVersion2K5(FILE* file);
    bool IsVersion2K6(FILE* file);
    bool IsVersion2K7(FILE* file);

    int NumFields(char* line);
    bool ParseString(char* line, void* record);
    bool ParseString2K7(char* line, void* record);
    bool ParseString2K6(char* line, void* record);
    bool ParseString2K2(char* line, void* record);
    bool ParseString2K1(char* line, void* record);

    int NumTiles(int printer, int substrate, int mode, int resolution, int inkType, int paperType);
#ifdef _WIN32
    int PrintPalette(HDC hdc, PRINT_PALETTE_DATA* data, bool similar);
#endif
};

static_assert(sizeof(bool) == 1, "bool members are one byte");
static_assert(offsetof(CTintmatchPalette, isPartial) == 0, "palette object layout");
static_assert(offsetof(CTintmatchPalette, version) == 4, "palette object layout");
static_assert(offsetof(CTintmatchPalette, hashTableBuilt) == 8, "palette object layout");
static_assert(offsetof(CTintmatchPalette, heap) == 16, "palette object layout");
static_assert(offsetof(CTintmatchPalette, buckets) == 24, "palette object layout");
static_assert(offsetof(CTintmatchPalette, data) == 24 + 256 * 176, "palette object layout");
static_assert(offsetof(CTintmatchPalette, size) == 45088, "palette object layout");
static_assert(offsetof(CTintmatchPalette, maxSize) == 45092, "palette object layout");
static_assert(offsetof(CTintmatchPalette, growBy) == 45096, "palette object layout");
static_assert(sizeof(CTintmatchPalette) == 45104, "palette object layout");
