// Each record's JSON text, kept as the session's records change, so that a
// window of records (GET /api/records) is put together from texts made once
// rather than made again at every request: the bytes are those of RecordOf
// (route_support.h) dumped as Answer dumps it.
#pragma once

// Before the system headers that tintpal.h brings in (winsock2.h first).
#include <httplib.h>

#include <string>
#include <vector>

#include "palette_session.h"
#include "records_listener.h"

namespace tool {

class RecordTexts : public RecordsListener {
public:
    // Appends the record at `index` as RecordOf gives it; under the session's lock.
    void Append(std::string& out, const PaletteSession& session, int index) const;

    void Rebuild(const CTintmatchPalette& palette) override;
    void TakeRebuilt() override { now_.swap(next_); }
    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3&) override {
        now_[index] = FieldsText(palette.GetData()[index]);
    }
    void Inserted(const CTintmatchPalette& palette, int index) override {
        now_.insert(now_.begin() + index, FieldsText(palette.GetData()[index]));
    }
    void Removed(const CTintmatchPalette&, int index, const PR_PALETTE_RECORD_V3&) override {
        now_.erase(now_.begin() + index);
    }

private:
    // The record's fields after "index", which alone depends on its position
    // (as do "id" and "edited", which the session keeps): the members of
    // RecordJson's object, without its braces.
    static std::string FieldsText(const PR_PALETTE_RECORD_V3& record);

    std::vector<std::string> now_, next_;
};

}  // namespace tool
