// The fields of a palette record as the tool shows and compares them, in one
// table: list draws its table, CSV and JSON columns from it, and the loss
// report of convert and import names from it the fields a layout changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tintpal.h"

namespace tool {

enum class FieldKind {
    number,   // one unsigned number
    numbers,  // `count` unsigned numbers side by side
    text,     // Windows-1252 bytes up to a terminator or the field's end
};

struct RecordField {
    // The field's name in list's table and CSV headings and its JSON key;
    // nullptr for a field that list does not show.
    const char* column;
    // The record member's name, as the loss report says it; each number of
    // a `numbers` field is reported on its own, numbered from 1 ("output1").
    const char* member;
    FieldKind kind;
    size_t offset;  // where the field lies in the record
    size_t width;   // bytes of one number (1 or 4), or of the whole text field
    size_t count;   // numbers in a `numbers` field, 1 otherwise
    // JSON: fields that name the same array here are its elements, in the
    // order of the table ("rgb"); nullptr puts the field under its column.
    const char* jsonArray;
};

// Every field that the tool shows or reports, in the order list shows them.
const std::vector<RecordField>& RecordFields();

// The fields that list shows (those with a column), in its order; a table
// or CSV puts the record's index (kIndexColumn) before them.
const std::vector<const RecordField*>& ShownFields();
const char* const kIndexColumn = "index";

// The number `index` (0 for a `number` field) of a numeric field.
std::uint32_t NumberOf(const RecordField& field, const PR_PALETTE_RECORD_V3& record, size_t index = 0);

// A text field up to its terminator or the field's end.
std::string TextOf(const RecordField& field, const PR_PALETTE_RECORD_V3& record);

}  // namespace tool
