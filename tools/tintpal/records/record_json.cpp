/*
 * Converts records to JSON and applies JSON changes to them, both driven by the table of shown
 * fields. RecordJson gathers fields that share an array name into one array, and RecordWithChanges
 * takes the same keys apart again. Each value passes CheckedNumber or the checks in SetName before
 * it is written into the record.
 */
#include "record_json.h"

#include <cstring>
#include <limits>

#include "record_fields.h"
#include "text_encoding.h"

namespace tool {
namespace {

// The JSON key of a field: its array's name, or its column.
const char* KeyOf(const RecordField& field) { return field.jsonArray ? field.jsonArray : field.column; }

// Fractions, texts and booleans are not integers to the JSON library. A number of 2^63 or more,
// such as 18446744073709551615, turns negative as a signed value and is refused by the second
// condition, before the comparison with `largest`.
std::uint32_t CheckedNumber(const nlohmann::ordered_json& value, const std::string& key,
                            std::uint64_t largest) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::uint64_t>() > largest) {
        throw BadField(key, "expected a whole number from 0 to " + std::to_string(largest));
    }
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

void SetNumber(const RecordField& field, PR_PALETTE_RECORD_V3& record, size_t index, std::uint32_t value) {
    unsigned char* at = reinterpret_cast<unsigned char*>(&record) + field.offset + index * field.width;
    if (field.width == 1) {
        *at = static_cast<unsigned char>(value);
    } else {
        std::memcpy(at, &value, sizeof value);
    }
}

// The length is measured after conversion, in the bytes the record will hold. The field is cleared
// first so that nothing of a longer old name remains. A name of exactly 104 bytes is accepted and
// leaves no terminator.
void SetName(PR_PALETTE_RECORD_V3& record, const nlohmann::ordered_json& value) {
    if (!value.is_string()) throw BadField("name", "expected text");
    int replaced = 0;
    std::string name = Cp1252FromUtf8(value.get<std::string>(), replaced);
    if (replaced > 0) throw BadField("name", "Windows-1252, in which names are kept, has no such character");
    if (name.size() > sizeof record.name)
        throw BadField("name", "at most " + std::to_string(sizeof record.name) + " characters fit");
    if (name.find('\0') != std::string::npos) throw BadField("name", "a name cannot hold a zero byte");
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, name.data(), name.size());
}

}  // namespace

nlohmann::ordered_json RecordJson(int index, const PR_PALETTE_RECORD_V3& r) {
    nlohmann::ordered_json object;
    object[kIndexColumn] = index;
    for (const RecordField* field : ShownFields()) {
        if (field->kind == FieldKind::text) {
            object[field->column] = Utf8FromCp1252(TextOf(*field, r));
        } else if (field->kind == FieldKind::numbers || field->jsonArray) {
            // The first access creates the key as null, and push_back turns it into an array. Red
            // creates "rgb", then green and blue append to it.
            nlohmann::ordered_json& array = object[KeyOf(*field)];
            for (size_t i = 0; i < field->count; ++i) array.push_back(NumberOf(*field, r, i));
        } else {
            object[field->column] = NumberOf(*field, r);
        }
    }
    return object;
}

// The record is a copy, so a BadField thrown halfway leaves the caller's record as it was.
PR_PALETTE_RECORD_V3 RecordWithChanges(PR_PALETTE_RECORD_V3 record, const nlohmann::ordered_json& changes) {
    if (!changes.is_object()) throw BadField("record", "expected an object of fields");
    for (const auto& item : changes.items()) {
        const std::string& key = item.key();
        if (key == "name") {
            SetName(record, item.value());
            continue;
        }
        // The fields under this key: one, or the elements of an array.
        std::vector<const RecordField*> fields;
        size_t elements = 0;
        for (const RecordField* field : ShownFields()) {
            if (field->kind == FieldKind::text || key != KeyOf(*field)) continue;
            fields.push_back(field);
            elements += field->count;
        }
        if (fields.empty()) throw BadField(key, "no record field has this name");
        const bool array = fields.size() > 1 || fields.front()->kind == FieldKind::numbers;
        // The size is checked before the loop below indexes the array. For "rgb" three fields of
        // one number each make 3 elements; for "output" one field makes 8.
        if (array && (!item.value().is_array() || item.value().size() != elements))
            throw BadField(key, "expected " + std::to_string(elements) + " numbers");
        size_t element = 0;
        for (const RecordField* field : fields) {
            const std::uint64_t largest = field->width == 1 ? 255 : std::numeric_limits<std::uint32_t>::max();
            for (size_t i = 0; i < field->count; ++i, ++element) {
                const nlohmann::ordered_json& value = array ? item.value()[element] : item.value();
                SetNumber(*field, record, i, CheckedNumber(value, key, largest));
            }
        }
    }
    return record;
}

}  // namespace tool
