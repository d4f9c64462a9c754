// Measurements from CGATS tables: each row's colour from its LAB_* fields,
// else its XYZ_* fields, else its spectral fields, found by name in any
// column order; the conditions (illuminant, observer, spectral scale) from
// the table's keywords.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "cgats_parser.h"
#include "counted.h"
#include "format_error.h"
#include "measured_colour.h"
#include "measurement_readers.h"

namespace tool {
namespace {

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, and a char above 0x7F can be
    // negative, hence the cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The wavelength that a spectral field's name gives after its prefix
// (SPEC_380, SPECTRAL_NM_380, nm380), or 0.
int WavelengthAfter(const std::string& field, const std::string& prefix) {
    if (field.size() <= prefix.size() || field.compare(0, prefix.size(), prefix) != 0) return 0;
    // One underscore after the prefix is skipped: NM380 and NM_380 both give 380.
    size_t at = prefix.size() + (field[prefix.size()] == '_' ? 1 : 0);
    // At most four digits are accepted, which also keeps the sum below from overflowing an int.
    if (at >= field.size() || field.size() - at > 4) return 0;
    int wavelength = 0;
    for (; at < field.size(); ++at) {
        // A single character that is no digit rejects the whole field, so a name that merely
        // begins like a spectral one is not taken for a wavelength.
        if (field[at] < '0' || field[at] > '9') return 0;
        wavelength = wavelength * 10 + (field[at] - '0');
    }
    return wavelength;
}

// How a spectral field's values are scaled to reflectance (1.0 is 100 %).
enum class SpectralScale { kNorm, kPercent, kDecimal, kEither };

struct SpectralField {
    int wavelength = 0;
    // The index into a row's cells. It travels with the wavelength, so sorting the fields does not
    // lose their place in the row.
    size_t column = 0;
    SpectralScale scale = SpectralScale::kEither;
};

std::optional<SpectralField> SpectralFieldOf(const std::string& field, size_t column) {
    // Matching ignores case: nm380 becomes NM380, fits the last prefix and gives 380 with kEither,
    // while SPECTRAL_PCT_400 gives 400 with kPercent.
    const std::string upper = Upper(field);
    const std::pair<const char*, SpectralScale> prefixes[] = {
        {"SPEC_", SpectralScale::kNorm},
        {"SPECTRAL_PCT", SpectralScale::kPercent},
        {"SPECTRAL_DEC", SpectralScale::kDecimal},
        {"SPECTRAL_NM", SpectralScale::kEither},
        {"NM", SpectralScale::kEither},
    };
    for (const auto& [prefix, scale] : prefixes) {
        // ArgyllCMS's reflectance fields keep their underscore (SPEC_380);
        // the other names may leave it out.
        const int wavelength = WavelengthAfter(upper, prefix);
        if (wavelength > 0) return SpectralField{wavelength, column, scale};
    }
    return std::nullopt;
}

// The conditions that the table's keywords state for its colours.
struct TableConditions {
    // These defaults hold for a table without WEIGHTING_FUNCTION, whose LAB values LabOfRow then
    // returns unchanged.
    std::string illuminant = "D50";
    int observer = 2;
    std::optional<WhitePoint> xyzWhite;  // ILLUMINANT_WHITE_POINT_XYZ, scaled to Y = 1
    std::optional<double> spectralNorm;  // SPECTRAL_NORM: the value of 100 %
    bool absoluteXyz = false;            // NORMALIZED_TO_Y_100 "NO": a display's cd/m²
};

[[noreturn]] void Fail(const std::string& name, int line, const std::string& cause) {
    throw FormatError(name + ": line " + std::to_string(line) + ": " + cause);
}

// The numbers of a keyword's value, apart by blanks or commas.
std::vector<double> Numbers(const std::string& value) {
    std::vector<double> numbers;
    size_t at = 0;
    while ((at = value.find_first_not_of(" ,\t", at)) != std::string::npos) {
        // The last number has no separator after it; find_first_of then returns npos, which min
        // turns into the end of the text.
        const size_t end = std::min(value.find_first_of(" ,\t", at), value.size());
        const std::optional<double> number = NumberOf(value.substr(at, end - at));
        // One bad part discards the whole list, so the caller's test for three numbers rejects it
        // just like a wrong count.
        if (!number) return {};
        numbers.push_back(*number);
        at = end;
    }
    return numbers;
}

TableConditions ConditionsOf(const ParsedCgatsTable& table, const std::string& name) {
    TableConditions conditions;
    // keywords and keywordLines run in parallel, the second serving the error messages. When a
    // keyword is repeated with the same subject, the later value replaces the earlier one.
    for (size_t i = 0; i < table.keywords.size(); ++i) {
        const auto& [keyword, value] = table.keywords[i];
        const int line = table.keywordLines[i];
        const std::string upper = Upper(value);
        if (keyword == "WEIGHTING_FUNCTION" && upper.compare(0, 10, "ILLUMINANT") == 0) {
            // "ILLUMINANT, D65"
            const size_t at = upper.find_first_not_of(" ,", 10);
            conditions.illuminant = at == std::string::npos ? "" : upper.substr(at);
        } else if (keyword == "WEIGHTING_FUNCTION" && upper.compare(0, 8, "OBSERVER") == 0) {
            // "OBSERVER, 2 degree"
            const size_t at = upper.find_first_not_of(" ,", 8);
            const std::string degrees = at == std::string::npos ? "" : upper.substr(at, 2);
            // "OBSERVER, 2 degree" yields "2 " and so 2; "OBSERVER, 10 degree" yields "10".
            // Anything else becomes 0, which keeps LabOfRow from taking an unknown observer for
            // the 2 degree one.
            conditions.observer = degrees == "10" ? 10 : degrees.compare(0, 1, "2") == 0 ? 2 : 0;
        } else if (keyword == "ILLUMINANT_WHITE_POINT_XYZ") {
            const std::vector<double> xyz = Numbers(value);
            if (xyz.size() != 3 || xyz[0] <= 0 || xyz[1] <= 0 || xyz[2] <= 0)
                Fail(name, line,
                     "ILLUMINANT_WHITE_POINT_XYZ \"" + value + "\" is not three positive numbers");
            // Dividing by Y brings the white to Y = 1, the scale that XyzOfRow uses: 96.42, 100,
            // 82.49 becomes 0.9642, 1, 0.8249. The check above has ruled out a zero Y.
            conditions.xyzWhite = WhitePoint{xyz[0] / xyz[1], 1, xyz[2] / xyz[1]};
        } else if (keyword == "NORMALIZED_TO_Y_100") {
            conditions.absoluteXyz = upper == "NO";
        } else if (keyword == "SPECTRAL_NORM") {
            conditions.spectralNorm = NumberOf(value);
            // The value later divides each spectral reading, so zero and negative numbers are
            // refused here, with the keyword's line.
            if (!conditions.spectralNorm || *conditions.spectralNorm <= 0)
                Fail(name, line, "SPECTRAL_NORM \"" + value + "\" is not a positive number");
        }
    }
    return conditions;
}

// "D65, 10°" for notes and reasons.
std::string Described(const TableConditions& conditions) {
    return conditions.illuminant + ", " + std::to_string(conditions.observer) + "\xC2\xB0";
}

// Where a table's colours are, and how to read them.
class TableColours {
public:
    TableColours(const ParsedCgatsTable& table, const std::string& name)
        : conditions_(ConditionsOf(table, name)) {
        // Gives the first column of that exact name, or -1 when the table has none. Complete and
        // Sample rely on the -1.
        const auto column = [&table](const char* field) {
            const auto at = std::find(table.fields.begin(), table.fields.end(), field);
            return at == table.fields.end() ? -1 : static_cast<int>(at - table.fields.begin());
        };
        lab_ = {column("LAB_L"), column("LAB_A"), column("LAB_B")};
        xyz_ = {column("XYZ_X"), column("XYZ_Y"), column("XYZ_Z")};
        id_ = column("SAMPLE_ID"), name_ = column("SAMPLE_NAME");
        // ArgyllCMS's cxf2ti3 puts a CxF Object's name in SAMPLE_LOC.
        if (name_ < 0 && (name_ = column("SAMPLE_LOC")) >= 0) nameFromLocation_ = true;
        for (size_t i = 0; i < table.fields.size(); ++i)
            if (const auto field = SpectralFieldOf(table.fields[i], i)) spectral_.push_back(*field);
        // Ascending wavelengths make the file's column order irrelevant. CheckSpectralFields
        // compares neighbours and SpectrumOfRow appends values in this order, so the sort must
        // come before both.
        std::sort(spectral_.begin(), spectral_.end(),
                  [](const SpectralField& a, const SpectralField& b) { return a.wavelength < b.wavelength; });
        CheckSpectralFields(table, name);
        // A white point stated by the table outranks the one looked up from illuminant and
        // observer. When white_ ends up empty, rows that need it are marked unusable instead of
        // being converted with a guess.
        white_ = conditions_.xyzWhite ? conditions_.xyzWhite
                                      : StandardWhite(conditions_.illuminant, conditions_.observer);
    }

    // A triple counts only when all three of its columns exist: LAB_L and LAB_A without LAB_B are
    // no colour.
    bool HasColour() const { return Complete(lab_) || Complete(xyz_) || !spectral_.empty(); }

    // Every field that holds a colour, for the message about a table without.
    static const char* ColourFields() {
        return "LAB_L, LAB_A, LAB_B; XYZ_X, XYZ_Y, XYZ_Z; or spectral fields such as SPEC_380, "
               "SPECTRAL_NM380, SPECTRAL_PCT380, SPECTRAL_DEC380 or nm380";
    }

    // The columns of the table, not the cells of the row, choose the source. A row with an empty
    // LAB_A in a table that has all LAB columns is therefore unusable, even if its XYZ cells are
    // filled. Each conversion also raises a counter that AddNotes reads.
    MeasuredSample Sample(const CgatsRow& row) {
        MeasuredSample sample;
        sample.line = row.line;
        if (id_ >= 0) sample.sampleId = OneLine(row.cells[static_cast<size_t>(id_)]);
        if (name_ >= 0) sample.sampleName = OneLine(row.cells[static_cast<size_t>(name_)]);
        std::string reason;
        if (Complete(lab_)) {
            if ((sample.lab = LabOfRow(row, reason))) return sample;
        } else if (Complete(xyz_)) {
            if ((sample.lab = XyzOfRow(row, reason))) return sample;
        } else if ((sample.lab = SpectrumOfRow(row, reason))) {
            return sample;
        }
        sample.unusable = reason;
        return sample;
    }

    // What was converted, for the file's notes.
    void AddNotes(std::vector<std::string>& notes) const {
        // The counters behind these notes are filled by Sample, so this must run after the table's
        // last row. A conversion that no row needed leaves no note.
        if (nameFromLocation_)
            notes.push_back("it has no SAMPLE_NAME: SAMPLE_LOC is taken as each sample's name");
        if (adapted_)
            notes.push_back(SamplesHave(adapted_) + " CIELAB under " + Described(conditions_) +
                            ", adapted to D50, 2\xC2\xB0 with the Bradford transform");
        if (fromXyz_)
            notes.push_back(SamplesHave(fromXyz_) + " XYZ (Y = 100 for the white" +
                            std::string(conditions_.xyzWhite ? " of ILLUMINANT_WHITE_POINT_XYZ"
                                                             : ", " + conditions_.illuminant) +
                            "), turned into CIELAB D50, 2\xC2\xB0");
        if (fromSpectra_)
            notes.push_back(SamplesHave(fromSpectra_) + " a reflectance spectrum (" +
                            std::to_string(spectrum_.start) + " to " + std::to_string(LastWavelength()) +
                            " nm) and no colorimetric value: CIELAB D50, 2\xC2\xB0 is computed with ASTM "
                            "E308's table 5 at " +
                            std::to_string(spectralTable_) + " nm" + scaleNote_);
    }

private:
    using Columns = std::array<int, 3>;
    static bool Complete(const Columns& columns) {
        return std::all_of(columns.begin(), columns.end(), [](int column) { return column >= 0; });
    }

    int LastWavelength() const {
        // Needs at least one spectral field, or size() - 1 would wrap around. AddNotes calls it
        // only once a spectrum has been converted. With 36 fields from 380 in steps of 10 it gives
        // 380 + 10 * 35 = 730.
        return spectrum_.start + spectrum_.increment * static_cast<int>(spectral_.size() - 1);
    }

    // Evenly spaced wavelengths of one scale, and that scale.
    void CheckSpectralFields(const ParsedCgatsTable& table, const std::string& name) {
        if (spectral_.empty()) return;
        for (size_t i = 1; i < spectral_.size(); ++i) {
            const int step = spectral_[i].wavelength - spectral_[i - 1].wavelength;
            // The first gap is the yardstick for the others: 380, 390, 410 fails at the third
            // field, where the step is 20 instead of 10. Equal wavelengths need their own test, as
            // two equal ones at the start would make 0 the expected step.
            const int first = spectral_[1].wavelength - spectral_[0].wavelength;
            if (step == 0)
                Fail(name, table.fieldsLine,
                     "two spectral fields give " + std::to_string(spectral_[i].wavelength) + " nm");
            if (step != first)
                Fail(name, table.fieldsLine,
                     "the spectral fields are not evenly spaced (" +
                         std::to_string(spectral_[i - 1].wavelength) + " nm, then " +
                         std::to_string(spectral_[i].wavelength) + " nm)");
            // One divisor_ serves all fields of the table, so fields with different scales cannot
            // be read together.
            if (spectral_[i].scale != spectral_[0].scale)
                Fail(name, table.fieldsLine, "the spectral fields mix percent and decimal values");
        }
        spectrum_.start = spectral_[0].wavelength;
        // A single field has no neighbour to measure a step from, so 10 is used.
        spectrum_.increment = spectral_.size() > 1 ? spectral_[1].wavelength - spectral_[0].wavelength : 10;
        switch (spectral_[0].scale) {
            case SpectralScale::kPercent:
                divisor_ = 100;
                break;
            case SpectralScale::kDecimal:
                divisor_ = 1;
                break;
            case SpectralScale::kNorm:
                // SPECTRAL_NORM counts for these fields and the kEither ones; names that state
                // percent or decimal ignore it. Without the keyword, 100 is taken as full
                // reflectance.
                divisor_ = conditions_.spectralNorm.value_or(100);
                break;
            case SpectralScale::kEither:
                divisor_ = EitherDivisor(table);
                break;
        }
    }

    // Fields that do not say whether they are percent or decimal: as
    // SPECTRAL_NORM says, else percent when any value of the table passes 2
    // (no reflectance of a print reaches 200 %, and every chart has a light
    // patch beyond 2 %).
    double EitherDivisor(const ParsedCgatsTable& table) {
        // The table has stated its scale, so no guess is made and scaleNote_ stays unset.
        if (conditions_.spectralNorm) return *conditions_.spectralNorm;
        for (const CgatsRow& row : table.rows)
            for (const SpectralField& field : spectral_)
                if (const auto value = NumberOf(row.cells[field.column]); value && *value > 2) {
                    // The first value above 2 settles the scale for the whole table, not just its
                    // row. A dark patch reading 0.5 is then 0.005 if another patch reads 85. Cells
                    // that are no number are passed over here and reported by SpectrumOfRow.
                    scaleNote_ = "; its spectral values pass 2 and are read as percent";
                    return 100;
                }
        scaleNote_ = "; its spectral values are read as reflectance from 0 to 1";
        return 1;
    }

    std::optional<std::array<double, 3>> Triple(const CgatsRow& row, const Columns& columns,
                                                const std::vector<std::string>& fields,
                                                std::string& reason) const {
        // The columns must be complete, since a -1 would index far outside the row. The names in
        // fields stand in the same order as the columns and serve only the message, which tells of
        // the first bad cell.
        std::array<double, 3> values{};
        for (size_t i = 0; i < 3; ++i) {
            const std::string& cell = row.cells[static_cast<size_t>(columns[i])];
            const std::optional<double> value = NumberOf(cell);
            if (!value) {
                reason =
                    fields[i] + " is " + (cell.empty() ? "empty" : "\"" + OneLine(cell) + "\", not a number");
                return std::nullopt;
            }
            values[i] = *value;
        }
        return values;
    }

    std::optional<Lab> LabOfRow(const CgatsRow& row, std::string& reason) {
        const auto values = Triple(row, lab_, {"LAB_L", "LAB_A", "LAB_B"}, reason);
        if (!values) return std::nullopt;
        const Lab lab{(*values)[0], (*values)[1], (*values)[2]};
        // Values already under D50 and 2 degrees pass through before white_ is looked at, so they
        // are neither adapted nor counted, whatever white point the table states.
        if (conditions_.illuminant == "D50" && conditions_.observer == 2) return lab;
        if (!white_) {
            reason =
                "its CIELAB is under " + Described(conditions_) + ", whose white point is not known here";
            return std::nullopt;
        }
        // Counted only once the conversion is certain, so the note does not include rows that were
        // refused.
        ++adapted_;
        return AdaptedToD50(lab, *white_);
    }

    std::optional<Lab> XyzOfRow(const CgatsRow& row, std::string& reason) {
        const auto values = Triple(row, xyz_, {"XYZ_X", "XYZ_Y", "XYZ_Z"}, reason);
        if (!values) return std::nullopt;
        // Absolute values would need the display's own white to become relative, so they are
        // refused even when white_ is known.
        if (conditions_.absoluteXyz) {
            reason = "its XYZ is absolute (NORMALIZED_TO_Y_100 is NO), not relative to a white";
            return std::nullopt;
        }
        if (!white_) {
            reason = "its XYZ is under " + Described(conditions_) +
                     ", whose white point is not known here and not given by ILLUMINANT_WHITE_POINT_XYZ";
            return std::nullopt;
        }
        ++fromXyz_;
        // The file's XYZ puts white at Y = 100 and white_ at Y = 1, so a Y of 50 is passed on as
        // 0.5.
        return LabOfXyz({(*values)[0] / 100, (*values)[1] / 100, (*values)[2] / 100}, *white_);
    }

    std::optional<Lab> SpectrumOfRow(const CgatsRow& row, std::string& reason) {
        // The copy brings the start and increment of the table; values are appended to the copy
        // only, so one row's readings do not run into the next.
        ReflectanceSpectrum spectrum = spectrum_;
        for (const SpectralField& field : spectral_) {
            const std::string& cell = row.cells[field.column];
            const std::optional<double> value = NumberOf(cell);
            if (!value) {
                reason = "its spectral value at " + std::to_string(field.wavelength) + " nm is " +
                         (cell.empty() ? "empty" : "\"" + OneLine(cell) + "\", not a number");
                return std::nullopt;
            }
            // The fields are sorted and evenly spaced, so the k-th value, counted from 0, belongs
            // to start + k * increment. A percent reading of 45 is stored as 0.45.
            spectrum.values.push_back(*value / divisor_);
        }
        const std::optional<SpectralLab> lab = LabOfReflectance(spectrum, reason);
        if (!lab) return std::nullopt;
        // The note shows the interval of the row converted last.
        ++fromSpectra_, spectralTable_ = lab->tableInterval;
        return lab->lab;
    }

    TableConditions conditions_;
    Columns lab_{}, xyz_{};
    int id_ = -1, name_ = -1;
    bool nameFromLocation_ = false;
    std::vector<SpectralField> spectral_;
    ReflectanceSpectrum spectrum_;  // the wavelengths of the spectral fields
    double divisor_ = 100;
    std::string scaleNote_;
    std::optional<WhitePoint> white_;
    size_t adapted_ = 0, fromXyz_ = 0, fromSpectra_ = 0;
    int spectralTable_ = 0;
};

}  // namespace

MeasurementFile ReadCgatsMeasurements(const std::string& text, const std::string& name) {
    const std::vector<ParsedCgatsTable> tables = ParseCgats(text, name);
    MeasurementFile file;
    // The first table alone decides the kind. front() requires that ParseCgats return at least one
    // table.
    file.kind = tables.front().identifier == "CTI3" ? "CTI3" : "CGATS";
    size_t withColour = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        const ParsedCgatsTable& table = tables[i];
        // Keywords are gathered from each table before the colour test, so those of a table that
        // is skipped are kept as well.
        file.keywords.insert(file.keywords.end(), table.keywords.begin(), table.keywords.end());
        // The constructor throws on a bad keyword value or uneven spectral fields. That ends the
        // reading of the whole file, even when the table also has complete LAB columns.
        TableColours colours(table, name);
        if (!colours.HasColour()) {
            // A lone table without colour gets no note because the error after the loop reports
            // it.
            if (tables.size() > 1)
                file.notes.push_back("table " + std::to_string(i + 1) + " (line " +
                                     std::to_string(table.line) + ") holds no colour and is not read");
            continue;
        }
        ++withColour;
        for (const CgatsRow& row : table.rows) file.samples.push_back(colours.Sample(row));
        colours.AddNotes(file.notes);
    }
    // This counts tables with colour fields, not usable rows: a file whose rows all failed is
    // still returned, each sample carrying its reason.
    if (withColour == 0)
        Fail(name, tables.front().fieldsLine,
             "the data format has no colour fields (" + std::string(TableColours::ColourFields()) +
                 "): this is no measurement file");
    return file;
}

}  // namespace tool
