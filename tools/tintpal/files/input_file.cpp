/*
 * Opens an input, keeps a handle on its bytes, and gives the library a path from which it can read
 * them itself. A regular file is held directly; a pipe is first drained into a scratch copy, which
 * is held instead. The library's path is the file's own name, or a scratch copy where that name
 * cannot be used or the text was converted. Block reads rewind the one held handle, so they can be
 * repeated but not nested. OpenPalette has the library load by path, then asks whether the path
 * still names the held file, and starts again if it does not.
 */
#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>

#include "counted.h"
#include "failure.h"
#include "file_access.h"
#include "palette_layouts.h"
#include "palette_names.h"
#include "system_path.h"
#include "text_output.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

// Bytes read from an input at once.
const size_t kBlockBytes = 1 << 16;

// Does not return, which is why the switch cases that call it have no break.
[[noreturn]] void CannotOpen(const std::string& path, const std::string& cause) {
    throw Failure(kFailed, "cannot open " + path + ": " + cause);
}

}  // namespace

InputFile::InputFile(const std::string& path) : path_(path), heldPath_(path) {
    std::error_code error;
    fs::file_status status = fs::status(FsPath(path), error);
    // A missing file may set the error too; it passes on to the switch, which reports it as
    // ENOENT. Other errors are mapped from the platform's code to the errno values that Cause is
    // given elsewhere.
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
            // A pipe cannot be read twice, so its copy is what gets held. This must follow
            // CopyIntoScratch, which makes the folder.
            heldPath_ = scratch_->File("input");
            break;
        }
    }
    held_.reset(tintpal::OpenSharedRead(SystemPathOf(heldPath_)));
    if (!held_) CannotOpen(path, Cause(errno));
    // CopyIntoScratch has already set the library's path to the copy.
    if (scratch_) return;
    // A name that the library cannot take is read from a copy.
    if (std::optional<std::string> name = LibraryNameOf(path)) {
        libraryPath_ = *name;
    } else {
        CopyIntoScratch(held_.get());
        copiedFromHeld_ = true;
    }
}

InputFile::~InputFile() = default;

// Reads `in` from where it stands, without a rewind, which a pipe would not allow.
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
    // Saved at once, as the calls below may change errno. A read that gave 0 bytes may be the end
    // or a failure; ferror tells which.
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
    ReadBlocks([&contents](const char* bytes, size_t count) {
        contents.append(bytes, count);
        return true;
    });
    return contents;
}

std::string InputFile::Head(size_t most) const {
    std::string head;
    ReadBlocks([&head, most](const char* bytes, size_t count) {
        // The subtraction cannot wrap, because reading stops once `head` is full. For `most` =
        // 100000, the first block gives 65536 bytes and the second 34464.
        head.append(bytes, std::min(count, most - head.size()));
        return head.size() < most;
    });
    return head;
}

// Starts from the file's first byte on each call. `take` returns false to stop early, which is no
// failure; for an empty file it is not called at all, so a caller that needs to know the end must
// see to that itself.
void InputFile::ReadBlocks(const std::function<bool(const char* bytes, size_t count)>& take) const {
    std::unique_ptr<char[]> block(new char[kBlockBytes]);
    bool read = std::fseek(held_.get(), 0, SEEK_SET) == 0;
    for (size_t got; read && (got = std::fread(block.get(), 1, kBlockBytes, held_.get())) > 0;) {
        if (!take(block.get(), got)) return;
    }
    if (!read || std::ferror(held_.get())) CannotOpen(path_, "reading it failed: " + Cause(errno));
}

// Converts the held bytes, not an earlier conversion. `convert` appends to `out`, which is written
// and emptied after each block.
void InputFile::ConvertForLibrary(
    const std::function<void(const char* bytes, size_t count, std::string& out)>& convert) {
    if (!scratch_) scratch_.reset(new ScratchFolder());
    // A name other than "input", which may be the very copy being read from.
    const std::string name = "converted";
    platform::UniqueStdioFile copy(OpenStdio(scratch_->File(name), "wb"));
    if (!copy) CannotOpen(path_, "no room for a copy of what it holds: " + Cause(errno));
    std::string out;
    bool written = true;
    int cause = 0;
    // Keeps the errno of the first failed write; later output is dropped.
    const auto write = [&]() {
        if (written && !out.empty() && std::fwrite(out.data(), 1, out.size(), copy.get()) != out.size()) {
            written = false;
            cause = errno;
        }
        out.clear();
    };
    ReadBlocks([&](const char* bytes, size_t count) {
        convert(bytes, count, out);
        write();
        return written;
    });
    // A count of 0 marks the end, so that `convert` can give out what it held back, such as a
    // character cut by the last block.
    convert(nullptr, 0, out);
    write();
    // The copy's close is checked: its failure loses what was written.
    if (std::fclose(copy.release()) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (!written) CannotOpen(path_, "no room for a copy of what it holds: " + Cause(cause));
    // Changed only once the copy is complete and closed; a failure above leaves the earlier path
    // in place.
    libraryPath_ = scratch_->LibraryFile(name);
    copiedFromHeld_ = true;
}

// The lowest version whose test passes wins. The current one is not tested: it is the answer when
// the others fail.
int InputFile::PaletteLayout() const {
    for (int version = 0; version < TINTPAL_CURRENT_VERSION; ++version) {
        if (tintpal::PassesLayoutTest(held_.get(), tintpal::LayoutForVersion(version))) return version;
    }
    return TINTPAL_CURRENT_VERSION;
}

namespace {

// The file's size in bytes, 0 when it cannot be told.
long long BytesOf(const InputFile& input) {
    std::error_code error;
    long long bytes = static_cast<long long>(fs::file_size(FsPath(input.HeldPath()), error));
    return error ? 0 : bytes;
}

// The failure of a palette whose records the library cannot find the memory
// for: it takes room for every record of the file at once (OpenPart for
// those of its part), so this comes before any of them is read.
Failure DoesNotFit(const std::string& path, const InputFile& input, const PartSettings* part) {
    const int version = input.PaletteLayout();
    // Whole records in the file; a cut one at the end is dropped by the division.
    const long long records =
        BytesOf(input) / static_cast<long long>(tintpal::LayoutForVersion(version).recordSize);
    const std::string count = std::to_string(records) + " records (" + LayoutLabel(version) + " layout)";
    if (part)
        return Failure(kFailed, "cannot open " + path + ": the records of the part, out of its " + count +
                                    ", do not fit in memory");
    char size[32];
    // Counted with the record's size in memory, not in the file. At 100 bytes each, 25,000,000
    // records would show as 2.5 GB.
    std::snprintf(size, sizeof size, "%.1f",
                  static_cast<double>(records) * static_cast<double>(sizeof(PR_PALETTE_RECORD_V3)) / 1e9);
    return Failure(kFailed, "cannot open " + path + ": its " + count +
                                " do not fit in memory: the library holds them at once, " + size + " GB");
}

// What is odd about a palette file of `bytes` bytes that the library read
// in its layout.
std::vector<std::string> OdditiesOf(const std::string& path, long long bytes, int version) {
    const long long recordSize = static_cast<long long>(tintpal::LayoutForVersion(version).recordSize);
    std::vector<std::string> oddities;
    // With records of 100 bytes, a file of 60 holds no whole record, one of 250 has 50 bytes left
    // over, and an empty one is not odd.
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
        // The library is handed a pointer that is not const, hence a string of our own.
        std::string name = input.LibraryPath();
        try {
            if (part) {
                palette->OpenPart(&name[0], part->printer, part->substrate, part->mode, part->resolution,
                                  part->ink);
            } else {
                palette->Open(&name[0]);
            }
        } catch (const std::bad_alloc&) {
            throw DoesNotFit(path, input, part);
        }
        // The lookup is built after the records, an entry each, until the
        // memory runs out: a palette whose lookup could not be built has
        // taken all there is, and answers colours unlike the driver's.
        if (!palette->hashTableBuilt && palette->GetSize() > 0) {
            const int records = palette->GetSize();
            // Frees the records before the message is built, which needs memory too; their count
            // is taken first.
            palette.reset();
            throw Failure(kFailed, "cannot open " + path + ": its " + std::to_string(records) +
                                       " records fit in memory, but the colour lookup that the library "
                                       "builds of them does not");
        }
        // Asked after the library has read: a file swapped in between our open and the library's
        // would otherwise pass as the held one.
        if (!input.StillNamesHeldFile()) continue;
        std::vector<std::string> found = OdditiesOf(path, BytesOf(input), palette->GetVersion());
        // A caller that passes `oddities` gets them in place of the printed warnings, and its
        // vector is overwritten.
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
