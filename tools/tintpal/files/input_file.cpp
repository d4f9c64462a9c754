#include "input_file.h"

#include <cerrno>
#include <filesystem>

#include "counted.h"
#include "failure.h"
#include "file_access.h"
#include "palette_layouts.h"
#include "system_path.h"
#include "text_output.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

[[noreturn]] void CannotOpen(const std::string& path, const std::string& cause) {
    throw Failure(kFailed, "cannot open " + path + ": " + cause);
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path), heldPath_(path) {
    std::error_code error;
    fs::file_status status = fs::status(FsPath(path), error);
    if (error && status.type() != fs::file_type::not_found)
        CannotOpen(path, Cause(error.default_error_condition().value()));
    switch (status.type()) {
        case fs::file_type::not_found:
            CannotOpen(path, Cause(ENOENT));
        case fs::file_type::directory:
            CannotOpen(path, "it is a folder");
        case fs::file_type::character:
        case fs::file_type::block:
            CannotOpen(path, "it is a device, not a file");
        case fs::file_type::regular:
            break;
        default: {  // a pipe, FIFO or socket: read once, to its end
            platform::UniqueStdioFile in(OpenStdio(path, "rb"));
            if (!in) CannotOpen(path, Cause(errno));
            CopyIntoScratch(in.get());
            heldPath_ = scratch_->File("input");
            break;
        }
    }
    held_.reset(tintpal::OpenSharedRead(SystemPathOf(heldPath_)));
    if (!held_) CannotOpen(path, Cause(errno));
    if (scratch_) return;
    // A name that the library cannot take is read from a copy.
    if (std::optional<std::string> name = LibraryNameOf(path)) {
        libraryPath_ = *name;
    } else {
        CopyIntoScratch(held_.get());
    }
}

InputFile::~InputFile() = default;

void InputFile::CopyIntoScratch(std::FILE* in) {
    const std::string& path = path_;
    scratch_.reset(new ScratchFolder());
    libraryPath_ = scratch_->LibraryFile("input");
    platform::UniqueStdioFile copy(OpenStdio(scratch_->File("input"), "wb"));
    if (!copy) CannotOpen(path, "no room for a copy of what it holds: " + Cause(errno));
    char block[1 << 16];
    size_t got = 0;
    bool copied = true;
    while (copied && (got = std::fread(block, 1, sizeof block, in)) > 0)
        copied = std::fwrite(block, 1, got, copy.get()) == got;
    int cause = errno;
    bool readFailed = std::ferror(in) != 0;
    // The copy's close is checked: its failure loses what was copied.
    if (std::fclose(copy.release()) != 0 && copied) {
        copied = false;
        cause = errno;
    }
    if (readFailed) CannotOpen(path, "reading it failed: " + Cause(cause));
    if (!copied) CannotOpen(path, "no room for a copy of what it holds: " + Cause(cause));
}

std::string InputFile::Contents() const {
    std::string contents;
    char block[1 << 16];
    bool read = std::fseek(held_.get(), 0, SEEK_SET) == 0;
    for (size_t got; read && (got = std::fread(block, 1, sizeof block, held_.get())) > 0;)
        contents.append(block, got);
    if (!read || std::ferror(held_.get())) CannotOpen(path_, "reading it failed: " + Cause(errno));
    return contents;
}

namespace {

// What is odd about a palette file of `bytes` bytes that the library read
// in its layout.
std::vector<std::string> OdditiesOf(const std::string& path, long long bytes, int version) {
    const long long recordSize = static_cast<long long>(tintpal::LayoutForVersion(version).recordSize);
    std::vector<std::string> oddities;
    if (bytes > 0 && bytes < recordSize) {
        oddities.push_back(path + ": its " + Counted(static_cast<unsigned long long>(bytes), "byte") +
                           (bytes == 1 ? " holds" : " hold") +
                           " no whole record: it may not be a palette file");
    } else if (bytes % recordSize != 0) {
        const long long after = bytes % recordSize;
        oddities.push_back(path + ": " + Counted(static_cast<unsigned long long>(after), "byte") +
                           " after the last whole record " + (after == 1 ? "is" : "are") +
                           " ignored: the file may be cut short or not a palette file");
    }
    return oddities;
}

}  // namespace

std::unique_ptr<CTintmatchPalette> OpenPalette(const std::string& path, const PartSettings* part,
                                               std::vector<std::string>* oddities) {
    std::unique_ptr<CTintmatchPalette> palette(new CTintmatchPalette());
    for (int attempt = 0; attempt < 10; ++attempt) {
        InputFile input(path);
        std::string name = input.LibraryPath();
        if (part) {
            palette->OpenPart(&name[0], part->printer, part->substrate, part->mode, part->resolution,
                              part->ink);
        } else {
            palette->Open(&name[0]);
        }
        if (!input.StillNamesHeldFile()) continue;
        std::error_code error;
        long long bytes = static_cast<long long>(fs::file_size(FsPath(input.HeldPath()), error));
        std::vector<std::string> found = OdditiesOf(path, error ? 0 : bytes, palette->GetVersion());
        if (oddities) {
            *oddities = found;
        } else {
            for (const std::string& oddity : found)
                PrintText(stderr, "tintpal: warning: %s\n", oddity.c_str());
        }
        return palette;
    }
    throw Failure(kFailed, "cannot open " + path + ": another program kept replacing it");
}

}  // namespace tool
