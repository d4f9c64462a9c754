// The palette's problems as the session's records change: the records'
// PaletteProblems, made anew when they are all read again.
#pragma once

#include <memory>

#include "palette_problems.h"
#include "records_listener.h"

namespace tool {

class ProblemsListener : public RecordsListener {
public:
    // Every problem of the records as they stand; read under the session's lock.
    std::vector<RecordProblem> List(const CTintmatchPalette& palette) const {
        return problems_->List(palette);
    }

    void Rebuild(const CTintmatchPalette& palette) override { next_.reset(new PaletteProblems(palette)); }
    void TakeRebuilt() override { problems_.swap(next_); }
    void Replaced(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& before) override {
        problems_->Replaced(palette, index, before);
    }
    void Inserted(const CTintmatchPalette& palette, int index) override {
        problems_->Inserted(palette, index);
    }
    void Removed(const CTintmatchPalette& palette, int index, const PR_PALETTE_RECORD_V3& removed) override {
        problems_->Removed(palette, index, removed);
    }

private:
    std::unique_ptr<PaletteProblems> problems_, next_;
};

}  // namespace tool
