// Save and Export put their new contents on the disk before they replace
// the target: when the disk cannot flush them, they fail and the old file
// stays as it was, with no temporary file left behind.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testsupport/child_process.h"
#include "testsupport/failing_flush.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"
#include "tintpal.h"

namespace {

struct Replacement {
    const char* what;
    std::function<bool(CTintmatchPalette&, std::string&)> write;
};

const Replacement kReplacements[] = {
    {"Save, current layout", [](CTintmatchPalette& p, std::string& path) { return p.Save(&path[0]); }},
    {"Save, 2K1",
     [](CTintmatchPalette& p, std::string& path) {
         p.SetVersion(0);
         return p.Save(&path[0]);
     }},
    {"Export", [](CTintmatchPalette& p, std::string& path) { return p.Export(&path[0], false, 7); }},
};

TEST(DurableReplace, FailedFlushKeepsTheOldFile) {
    for (const Replacement& r : kReplacements) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        std::string path = dir.File("target");
        WriteFileBytes(path, "old contents\n");
        CTintmatchPalette palette;
        for (DWORD i = 0; i < 3; ++i) palette.Add(Numbered(i));

        EXPECT_EQ(ResultInChild(FailDiskFlushes, [&] { return r.write(palette, path); }), 0)
            << "1: reported success though nothing reached the disk, 2: no failing flushes";
        EXPECT_EQ(ReadFileBytes(path), "old contents\n");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);

        // The same replacement on a disk that flushes.
        EXPECT_EQ(ResultInChild([] { return true; }, [&] { return r.write(palette, path); }), 1);
        EXPECT_NE(ReadFileBytes(path), "old contents\n");
        EXPECT_EQ(FilesIn(dir.Path()), 1u);
    }
}

}  // namespace
#endif
