/*
 * Brings measured colours to CIELAB under D50 from three kinds of input: Lab under another white,
 * XYZ under another white, and reflectance spectra. The first two are adapted from white to white
 * by Little CMS. A spectrum is matched to a weighting table by its step, summed against it row by
 * row in Weighted, and scaled by the table's own sums. StandardWhite supplies whites by name for
 * the adapting functions.
 */
#include "measured_colour.h"

#include <cmath>
#include <cstdlib>

#include "lcms_owners.h"

namespace tool {
namespace {

struct StandardIlluminant {
    const char* name;
    WhitePoint degrees2, degrees10;
};

// The whites of ASTM E308's tables (X, Y, Z for Y = 100, here / 100), for
// the CIE 1931 2° and the CIE 1964 10° observer.
const StandardIlluminant kIlluminants[] = {
    {"A", {1.09850, 1, 0.35585}, {1.11144, 1, 0.35200}},
    {"C", {0.98074, 1, 1.18232}, {0.97285, 1, 1.16145}},
    {"D50", {0.96422, 1, 0.82521}, {0.96720, 1, 0.81427}},
    {"D55", {0.95682, 1, 0.92149}, {0.95799, 1, 0.90926}},
    {"D65", {0.95047, 1, 1.08883}, {0.94811, 1, 1.07304}},
    {"D75", {0.94972, 1, 1.22638}, {0.94416, 1, 1.20641}},
    {"E", {1, 1, 1}, {1, 1, 1}},
    {"F2", {0.99187, 1, 0.67395}, {1.03280, 1, 0.69026}},
    {"F7", {0.95044, 1, 1.08755}, {0.95792, 1, 1.07687}},
    {"F11", {1.00966, 1, 0.64370}, {1.03866, 1, 0.65627}},
};

// One table row: the wavelength in nm and what a reflectance of 1 there adds to X, Y and Z.
struct Weights {
    int wavelength;
    double X, Y, Z;
};

// Tristimulus weighting factors for illuminant D50 and the CIE 1931 2°
// standard observer from ASTM E308 ("Standard Practice for Computing the
// Colors of Objects by Using the CIE System"), Table 5: 10 nm and 20 nm
// intervals over 360 to 780 nm, for reflectance factors measured at the
// interval. A perfect white reflector sums each column (the table's check
// sums: 96.422, 99.998, 82.524 at 10 nm; 96.424, 100.002, 82.520 at 20 nm).
const Weights kTable10nm[] = {
    {360, 0.000, 0.000, 0.000},  {370, 0.001, 0.000, 0.005},  {380, 0.003, 0.000, 0.014},
    {390, 0.008, 0.000, 0.039},  {400, 0.058, 0.002, 0.277},  {410, 0.191, 0.005, 0.906},
    {420, 0.751, 0.021, 3.603},  {430, 1.592, 0.060, 7.747},  {440, 2.519, 0.158, 12.593},
    {450, 2.824, 0.310, 14.834}, {460, 2.556, 0.511, 14.659}, {470, 1.717, 0.776, 11.344},
    {480, 0.832, 1.246, 7.240},  {490, 0.250, 1.783, 3.934},  {500, 0.025, 2.892, 2.447},
    {510, 0.047, 4.610, 1.432},  {520, 0.538, 6.586, 0.688},  {530, 1.590, 8.435, 0.403},
    {540, 2.770, 9.185, 0.186},  {550, 4.210, 9.733, 0.080},  {560, 5.662, 9.503, 0.035},
    {570, 7.092, 8.882, 0.019},  {580, 8.681, 8.225, 0.016},  {590, 9.175, 6.728, 0.010},
    {600, 9.966, 5.884, 0.008},  {610, 9.556, 4.752, 0.003},  {620, 8.099, 3.584, 0.002},
    {630, 5.835, 2.392, 0.000},  {640, 4.199, 1.633, 0.000},  {650, 2.539, 0.954, 0.000},
    {660, 1.517, 0.560, 0.000},  {670, 0.831, 0.304, 0.000},  {680, 0.423, 0.153, 0.000},
    {690, 0.178, 0.064, 0.000},  {700, 0.096, 0.035, 0.000},  {710, 0.049, 0.018, 0.000},
    {720, 0.020, 0.007, 0.000},  {730, 0.012, 0.004, 0.000},  {740, 0.006, 0.002, 0.000},
    {750, 0.002, 0.001, 0.000},  {760, 0.001, 0.000, 0.000},  {770, 0.001, 0.000, 0.000},
    {780, 0.000, 0.000, 0.000},
};

// A few weights are negative, such as X at 400 and 500 nm. They count towards the column sums, so
// they must not be clamped to zero.
const Weights kTable20nm[] = {
    {360, 0.000, 0.000, 0.000},   {380, 0.021, 0.000, 0.100},   {400, -0.013, 0.003, -0.060},
    {420, 1.297, 0.023, 6.170},   {440, 5.218, 0.290, 25.788},  {460, 5.326, 0.984, 30.489},
    {480, 1.554, 2.291, 13.965},  {500, -0.191, 5.461, 4.224},  {520, 0.915, 13.421, 1.430},
    {540, 5.528, 18.956, 0.313},  {560, 11.324, 19.226, 0.057}, {580, 17.119, 16.204, 0.028},
    {600, 20.222, 11.611, 0.014}, {620, 16.400, 7.117, 0.002},  {640, 7.922, 3.030, 0.000},
    {660, 2.835, 1.043, 0.000},   {680, 0.741, 0.268, 0.000},   {700, 0.150, 0.054, 0.000},
    {720, 0.044, 0.016, 0.000},   {740, 0.009, 0.003, 0.000},   {760, 0.002, 0.001, 0.000},
    {780, 0.001, 0.000, 0.000},
};

// Taking the array by reference keeps its length, so one function serves both tables. The result
// is in the tables' scale, with Y near 100, not 1 as in other uses of WhitePoint.
template <size_t count>
WhitePoint Sums(const Weights (&table)[count]) {
    WhitePoint sums{0, 0, 0};
    for (const Weights& row : table) sums.X += row.X, sums.Y += row.Y, sums.Z += row.Z;
    return sums;
}

// The spectrum's value at `wavelength`, or at the nearest wavelength it has;
// false when its steps do not fall on `wavelength` within its range.
bool ValueAt(const ReflectanceSpectrum& spectrum, int wavelength, double& value) {
    // The wavelength of the last value: 36 values from 380 nm in steps of 10 end at 380 + 10 * 35
    // = 730. The spectrum must not be empty, which LabOfReflectance checks first.
    const int last = spectrum.start + spectrum.increment * (static_cast<int>(spectrum.values.size()) - 1);
    if (wavelength <= spectrum.start) {
        value = spectrum.values.front();
    } else if (wavelength >= last) {
        value = spectrum.values.back();
    } else {
        // Only wavelengths inside the range must fall on a step. From 381 nm in steps of 2, 380
        // takes the first value, but 390 is 9 nm in, leaves a remainder of 1 and is refused.
        if ((wavelength - spectrum.start) % spectrum.increment != 0) return false;
        // From 380 nm in steps of 5, wavelength 400 is index 20 / 5 = 4.
        value = spectrum.values[static_cast<size_t>((wavelength - spectrum.start) / spectrum.increment)];
    }
    return true;
}

template <size_t count>
std::optional<Lab> Weighted(const ReflectanceSpectrum& spectrum, const Weights (&table)[count]) {
    cmsCIEXYZ sum = {0, 0, 0};
    for (const Weights& row : table) {
        double value = 0;
        // One table wavelength without a value refuses the whole spectrum, since a sum that lacks
        // a row would no longer match the table's white.
        if (!ValueAt(spectrum, row.wavelength, value)) return std::nullopt;
        sum.X += row.X * value, sum.Y += row.Y * value, sum.Z += row.Z * value;
    }
    // Relative to the table's own white, so that a perfect white reflector
    // is L* 100 and neutral exactly, and as D50 of the connection space.
    const WhitePoint white = Sums(table);
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    // A flat reflectance of 0.5 gives 48.211 / 96.422 = 0.5 for X and the same ratio for Y and Z,
    // so a and b are 0 and L is about 76.07.
    const cmsCIEXYZ xyz = {sum.X / white.X * d50->X, sum.Y / white.Y * d50->Y, sum.Z / white.Z * d50->Z};
    cmsCIELab lab;
    cmsXYZ2Lab(d50, &lab, &xyz);
    return Lab{lab.L, lab.a, lab.b};
}

}  // namespace

std::optional<WhitePoint> StandardWhite(const std::string& illuminant, int observerDegrees) {
    if (observerDegrees != 2 && observerDegrees != 10) return std::nullopt;
    // Names match exactly, case included: "d65" finds nothing. The check above leaves only 2 and
    // 10, so anything but 2 here means the 10° observer.
    for (const StandardIlluminant& known : kIlluminants)
        if (illuminant == known.name) return observerDegrees == 2 ? known.degrees2 : known.degrees10;
    return std::nullopt;
}

Lab AdaptedToD50(const Lab& lab, const WhitePoint& white) {
    const cmsCIEXYZ source = {white.X, white.Y, white.Z};
    const cmsCIELab in = {lab.L, lab.a, lab.b};
    cmsCIEXYZ xyz, adapted;
    // Lab has to be undone with the white it was made under; only the resulting XYZ can be
    // adapted, and it is then expressed against D50.
    cmsLab2XYZ(&source, &xyz, &in);
    if (!cmsAdaptToIlluminant(&adapted, &source, cmsD50_XYZ(), &xyz)) adapted = xyz;
    cmsCIELab out;
    cmsXYZ2Lab(cmsD50_XYZ(), &out, &adapted);
    return {out.L, out.a, out.b};
}

Lab LabOfXyz(const WhitePoint& xyz, const WhitePoint& white) {
    const cmsCIEXYZ source = {white.X, white.Y, white.Z}, in = {xyz.X, xyz.Y, xyz.Z};
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    cmsCIEXYZ adapted = in;
    // The tolerance lets the table's D50 (0.96422, 1, 0.82521) count as Little CMS's (0.9642, 1,
    // 0.8249), the largest gap being about 0.0003. The 10° D50, with X 0.96720, is 0.003 away and
    // is adapted.
    const bool isD50 = std::fabs(white.X - d50->X) < 5e-4 && std::fabs(white.Y - d50->Y) < 5e-4 &&
                       std::fabs(white.Z - d50->Z) < 5e-4;
    if (!isD50 && !cmsAdaptToIlluminant(&adapted, &source, d50, &in)) adapted = in;
    cmsCIELab out;
    cmsXYZ2Lab(d50, &out, &adapted);
    return {out.L, out.a, out.b};
}

std::optional<SpectralLab> LabOfReflectance(const ReflectanceSpectrum& spectrum, std::string& whyNot) {
    // Must come first, because ValueAt reads the first and last values without checking that there
    // are any.
    if (spectrum.values.empty()) {
        whyNot = "its reflectance spectrum has no values";
        return std::nullopt;
    }
    std::optional<Lab> lab;
    int interval = 0;
    // The 20 nm table lies on multiples of 20. A spectrum from 370 nm in steps of 20 fails this
    // test and the next one too, as 10 % 20 is 10, so it gets no table.
    if (spectrum.increment == 20 && spectrum.start % 20 == 0) {
        lab = Weighted(spectrum, kTable20nm);
        interval = 20;
    } else if (spectrum.increment > 0 && 10 % spectrum.increment == 0) {
        lab = Weighted(spectrum, kTable10nm);
        interval = 10;
    }
    // Empty either because no table suits the step or because Weighted met a wavelength between
    // two steps, as with 385 nm in steps of 10.
    if (!lab) {
        whyNot = "its reflectance spectrum, from " + std::to_string(spectrum.start) + " nm in steps of " +
                 std::to_string(spectrum.increment) +
                 " nm, falls on the wavelengths of no ASTM E308 table (every 10 or 20 nm)";
        return std::nullopt;
    }
    return SpectralLab{*lab, interval};
}

// Any interval other than 20 answers with the 10 nm table.
WhitePoint E308TableSums(int interval) { return interval == 20 ? Sums(kTable20nm) : Sums(kTable10nm); }

}  // namespace tool
