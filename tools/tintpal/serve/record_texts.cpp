/*
 * Keeps each record's fields as ready JSON text, which Append wraps in the id, index and edited
 * state read at that moment.
 */
#include "record_texts.h"

#include "record_fields.h"
#include "record_json.h"
#include "route_support.h"

namespace tool {

void RecordTexts::Append(std::string& out, const PaletteSession& session, int index) const {
    out += "{\"id\":";
    out += std::to_string(session.IdAt(index));
    out += ",\"";
    out += kIndexColumn;
    out += "\":";
    out += std::to_string(index);
    out += ',';
    out += now_[index];
    out += session.Edited(index) ? ",\"edited\":true}" : ",\"edited\":false}";
}

void RecordTexts::Rebuild(const CTintmatchPalette& palette) {
    next_.clear();
    next_.reserve(static_cast<size_t>(palette.GetSize()));
    for (int i = 0; i < palette.GetSize(); ++i) next_.push_back(FieldsText(palette.GetData()[i]));
}

std::string RecordTexts::FieldsText(const PR_PALETTE_RECORD_V3& record) {
    // The 0 only fills the place of the index, which is erased next.
    Json fields = RecordJson(0, record);
    fields.erase(kIndexColumn);
    const std::string text = JsonText(fields);
    // Without its braces, {"a":1} becomes "a":1, which fits inside the object that Append opens.
    return text.substr(1, text.size() - 2);
}

}  // namespace tool
