// Colours as measuring programs give them, brought to the tool's CIELAB
// (D50, 2°, the ICC connection space's): CIELAB under another white, adapted
// with the Bradford transform through Little CMS, and reflectance spectra
// weighted with ASTM E308's tables for D50 and the CIE 1931 2° observer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lab_colour.h"

namespace tool {

// A white point, scaled so that Y is 1.
struct WhitePoint {
    double X = 0, Y = 1, Z = 0;
};

// The white of a standard illuminant (CxF's names: A, C, D50, D55, D65, D75,
// E, F2, F7, F11) for the 2° or the 10° observer, or nothing for a name or
// observer not known here.
std::optional<WhitePoint> StandardWhite(const std::string& illuminant, int observerDegrees);

// CIELAB relative to `white` as CIELAB relative to D50 (Little CMS's
// cmsD50_XYZ), the white carried to D50 by the Bradford transform
// (cmsAdaptToIlluminant).
Lab AdaptedToD50(const Lab& lab, const WhitePoint& white);

// CIE XYZ relative to `white` (both with Y of the white 1) as CIELAB
// relative to D50, carried there as AdaptedToD50 does; as it is when the
// white is D50's own.
Lab LabOfXyz(const WhitePoint& xyz, const WhitePoint& white);

// A reflectance spectrum: 1.0 is 100 %, the first value at `start` nm and
// one every `increment` nm.
struct ReflectanceSpectrum {
    int start = 0;
    int increment = 0;
    std::vector<double> values;
};

// The ASTM E308 table that a spectrum was weighted with: its interval in nm.
struct SpectralLab {
    Lab lab;
    int tableInterval = 0;
};

// CIELAB (D50, 2°) of a spectrum, weighted with ASTM E308's table for its
// steps (20 nm; 10 nm, or every 10 nm of 1, 2 or 5 nm steps); wavelengths of
// the table that the spectrum does not reach take its nearest value, as
// ASTM E308 has it. Nothing, with the reason in `whyNot`, for steps that fall
// on no table's wavelengths.
std::optional<SpectralLab> LabOfReflectance(const ReflectanceSpectrum& spectrum, std::string& whyNot);

// The sums of each weighting table (X, Y, Z), for checking its values.
WhitePoint E308TableSums(int interval);

}  // namespace tool
