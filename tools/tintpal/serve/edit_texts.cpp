/*
 * Puts an edit into words by comparing the two records' JSON field by field, so the fields are
 * named as RecordJson names them.
 */
#include "edit_texts.h"

#include "palette_names.h"
#include "record_json.h"
#include "text_encoding.h"

namespace tool {

std::string RecordNamed(int index, const PR_PALETTE_RECORD_V3& record) {
    return "record " + std::to_string(index) + " " + QuotedName(NameOf(record));
}

std::string ChangeText(int index, const PR_PALETTE_RECORD_V3& before, const PR_PALETTE_RECORD_V3& after) {
    const nlohmann::ordered_json was = RecordJson(index, before), is = RecordJson(index, after);
    std::string fields;
    bool renamed = false;
    for (const auto& field : is.items()) {
        if (field.value() == was[field.key()]) continue;
        if (field.key() == "name") {
            renamed = true;
        } else {
            fields += (fields.empty() ? "" : ", ") + field.key();
        }
    }
    // The name comes from `before`, so a rename reads: renamed record 3 "A" to "B" and changed its
    // rgb. Records whose JSON is equal give: changed nothing of record 3 "A".
    const std::string named = RecordNamed(index, before);
    if (renamed) {
        return "renamed " + named + " to " + QuotedName(NameOf(after)) +
               (fields.empty() ? "" : " and changed its " + fields);
    }
    return "changed " + (fields.empty() ? "nothing" : fields) + " of " + named;
}

}  // namespace tool
