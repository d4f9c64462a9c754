/*
 * Describes a record's fields by offset, width and count in one static table, so that readers can
 * loop over fields instead of naming members. ShownFields picks out the rows with a column, and
 * NumberOf and TextOf fetch a value from any record by a row of the table.
 */
#include "record_fields.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "palette_names.h"

namespace tool {
namespace {

typedef PR_PALETTE_RECORD_V3 R;

#define TINTPAL_NUMBER(column, member, jsonArray) \
    { column, #member, FieldKind::number, offsetof(R, member), sizeof(R::member), 1, jsonArray }
// The count comes from the member's array type and the width from one element, so a row follows
// the record's declaration if that changes.
#define TINTPAL_NUMBERS(column, member)                                                 \
    {                                                                                   \
        column, #member, FieldKind::numbers, offsetof(R, member), sizeof(R::member[0]), \
            std::extent<decltype(R::member)>::value, nullptr                            \
    }
#define TINTPAL_TEXT(column, member) \
    { column, #member, FieldKind::text, offsetof(R, member), sizeof(R::member), 1, nullptr }

const unsigned char* At(const RecordField& field, const R& record) {
    return reinterpret_cast<const unsigned char*>(&record) + field.offset;
}

}  // namespace

// The order of the rows matters: red, green and blue share the array "rgb" and become its elements
// in this order.
const std::vector<RecordField>& RecordFields() {
    static const std::vector<RecordField> fields = {
        TINTPAL_TEXT("name", name),
        TINTPAL_NUMBER("printer", printer, nullptr),
        TINTPAL_NUMBER("substrate", substrate, nullptr),
        TINTPAL_NUMBER("resolution", resolution, nullptr),
        TINTPAL_NUMBER("ink", inkType, nullptr),
        TINTPAL_NUMBER("paper", paperType, nullptr),
        TINTPAL_NUMBER("mode", mode, nullptr),
        TINTPAL_NUMBER("type", type, nullptr),
        TINTPAL_NUMBER(nullptr, reserved1, nullptr),
        TINTPAL_NUMBER(nullptr, reserved2, nullptr),
        TINTPAL_NUMBER(nullptr, reserved3, nullptr),
        TINTPAL_NUMBER("red", red, "rgb"),
        TINTPAL_NUMBER("green", green, "rgb"),
        TINTPAL_NUMBER("blue", blue, "rgb"),
        TINTPAL_NUMBER("model", colorModel, nullptr),
        TINTPAL_NUMBERS("output", output),
        TINTPAL_NUMBER("sequence", sequence, nullptr),
    };
    return fields;
}

// The pointers lead into the static table of RecordFields, which is not changed once it is built,
// so they stay valid.
const std::vector<const RecordField*>& ShownFields() {
    static const std::vector<const RecordField*> shown = [] {
        std::vector<const RecordField*> fields;
        for (const RecordField& field : RecordFields()) {
            if (field.column) fields.push_back(&field);
        }
        return fields;
    }();
    return shown;
}

#undef TINTPAL_NUMBER
#undef TINTPAL_NUMBERS
#undef TINTPAL_TEXT

// Any width other than 1 is read as four bytes. memcpy is used because the computed address is
// only a byte pointer. `index` is not checked against the field's count.
std::uint32_t NumberOf(const RecordField& field, const R& record, size_t index) {
    const unsigned char* at = At(field, record) + index * field.width;
    if (field.width == 1) return *at;
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::string TextOf(const RecordField& field, const R& record) {
    return UpToTerminator(reinterpret_cast<const char*>(At(field, record)), field.width);
}

}  // namespace tool
