// A record's colour in CIELAB and the distance between two colours, through
// Little CMS: the record's RGB is sRGB, its Lab the value under D50 (the
// profile connection space) that an sRGB profile gives with the relative
// colorimetric intent.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace tool {

struct Lab {
    double L = 0, a = 0, b = 0;
};

// Holds the two transforms (sRGB to Lab and back); make one per run and
// convert many colours with it.
class LabConverter {
public:
    LabConverter();
    ~LabConverter();
    LabConverter(const LabConverter&) = delete;
    LabConverter& operator=(const LabConverter&) = delete;

    Lab LabOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // The sRGB colour nearest to `lab`, each channel rounded and clipped to
    // 0..255.
    std::array<std::uint8_t, 3> RgbOf(const Lab& lab) const;

private:
    struct Transforms;
    std::unique_ptr<Transforms> transforms_;
};

// Brings a colour within CIELAB's usual range, L 0 to 100 and a and b -128
// to 127 (what Little CMS is given); true when it lay outside.
bool ClampLab(Lab& lab);

// The range of ClampLab in words, for warnings.
extern const char kLabRange[];

// CIEDE2000 colour difference (kL = kC = kH = 1).
double DeltaE00(const Lab& first, const Lab& second);

}  // namespace tool
