// An output profile as the printer's model: the CIELAB that a recipe of ink
// amounts prints, through Little CMS, and how that colour moves with each ink
// around a recipe (finite differences). Colours are relative colorimetric
// (the paper's white as L 100), as the records' targets are.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lab_colour.h"
#include "lcms_owners.h"

namespace tool {

// Ink amounts of a recipe, 0 to 255 each, in the record's order of inks.
using Inks = std::vector<double>;

// How the printed Lab moves per unit of each ink: one (dL, da, db) per ink.
using InkJacobian = std::vector<std::array<double, 3>>;

class InkProfile {
public:
    // Reads a profile from its bytes; throws std::runtime_error with the
    // reason when Little CMS cannot read it or turn its inks into Lab.
    // `name` is the file's name for messages.
    InkProfile(const std::string& bytes, const std::string& name);

    // How many inks the profile's colour space has (4 for CMYK).
    int InkCount() const { return inks_; }
    // The colour space in words ("CMYK", "6-colour", ...).
    const std::string& SpaceName() const { return spaceName_; }

    Lab Print(const Inks& recipe) const;
    InkJacobian JacobianAt(const Inks& recipe) const;

private:
    int inks_ = 0;
    std::string spaceName_;
    UniqueProfile profile_;
    UniqueTransform toLab_;
};

}  // namespace tool
