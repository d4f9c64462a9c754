// A palette record as JSON, with the keys and arrays of list --format json:
// {"index", "name", "printer", ..., "rgb": [r, g, b], "model", "output": [8 numbers], "sequence"}.
// Names are UTF-8 in JSON and Windows-1252 in the record.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "tintpal.h"

namespace tool {

nlohmann::ordered_json RecordJson(int index, const PR_PALETTE_RECORD_V3& record);

// A field of a JSON record that the record cannot hold.
class BadField : public std::invalid_argument {
public:
    BadField(const std::string& field, const std::string& sentence)
        : std::invalid_argument(field + ": " + sentence), field_(field) {}
    const std::string& Field() const { return field_; }

private:
    std::string field_;
};

// `record` with the fields that `changes` gives (any of RecordJson's keys but
// "index"), each checked against what the record holds: a number in its
// field's range, a name that Windows-1252 holds in the 104-byte field. A
// BadField names the first field that does not fit, and an unknown key.
PR_PALETTE_RECORD_V3 RecordWithChanges(PR_PALETTE_RECORD_V3 record, const nlohmann::ordered_json& changes);

}  // namespace tool
