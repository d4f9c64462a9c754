/*
 * Keeps edits as lines of JSON after a copy of the palette bytes they apply to, and reads that
 * layout back. Append, Rewrite and Truncate share file_, length_ and broken_: length_ counts the
 * bytes known to be whole, and a failed append is cut back to it. JournalOf turns such bytes into
 * entries, stopping at the first bad line, and ReplayEntries applies them in order to a palette
 * that must hold the records of the same base.
 */
#include "edit_journal.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "durable_flush.h"
#include "failure.h"
#include "file_bytes.h"
#include "output_file.h"
#include "system_path.h"

namespace tool {
namespace {

using Json = nlohmann::ordered_json;

const char kSuffix[] = ".tintpal-journal";
const int kJournalVersion = 1;
// A header line longer than this is not a journal's.
const size_t kLongestHeader = 4096;
// Indexed by JournalEntry::Kind, so the order must follow the enum: replace 0, insert 1, remove 2.
const char* const kKinds[] = {"replace", "insert", "remove"};

std::string Hex(const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        const unsigned byte = static_cast<const unsigned char*>(bytes)[i];
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// Takes exactly two lowercase digits a byte, as Hex writes them: "a7" gives 10 << 4 | 7 = 167. On
// a bad digit the bytes before it are already written, so the caller must drop the target.
bool FromHex(const std::string& text, void* bytes, size_t size) {
    if (text.size() != 2 * size) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < size; ++i) {
        const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        static_cast<unsigned char*>(bytes)[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

// The record goes as the struct's raw bytes, so a change to its layout calls for a new
// kJournalVersion.
std::string LineOf(const JournalEntry& entry) {
    Json line = {{"edit", kKinds[entry.kind]}, {"at", entry.index}, {"time", entry.time}};
    if (entry.kind != JournalEntry::remove) line["record"] = Hex(&entry.record, sizeof entry.record);
    return line.dump() + "\n";
}

// One edit's line, or nothing when it is not a whole, well-formed one.
std::optional<JournalEntry> EntryOf(const std::string& text) {
    const Json line = Json::parse(text, nullptr, false);
    // A text that does not parse is no object and fails here. The upper bound keeps the later cast
    // to int in range; -1 and 2.0 are not unsigned numbers and fail too.
    if (!line.is_object() || !line.contains("edit") || !line["edit"].is_string() || !line.contains("at") ||
        !line["at"].is_number_unsigned() || line["at"].get<unsigned long long>() > 0x7FFFFFFF ||
        !line.contains("time") || !line["time"].is_string())
        return std::nullopt;
    JournalEntry entry = {};
    const std::string kind = line["edit"].get<std::string>();
    if (kind == "replace") {
        entry.kind = JournalEntry::replace;
    } else if (kind == "insert") {
        entry.kind = JournalEntry::insert;
    } else if (kind == "remove") {
        entry.kind = JournalEntry::remove;
    } else {
        return std::nullopt;
    }
    entry.index = static_cast<int>(line["at"].get<unsigned long long>());
    entry.time = line["time"].get<std::string>();
    if (entry.kind != JournalEntry::remove &&
        !(line.contains("record") && line["record"].is_string() &&
          FromHex(line["record"].get<std::string>(), &entry.record, sizeof entry.record)))
        return std::nullopt;
    return entry;
}

// For the base "abc" this gives {"tintpal_journal":1,"base":3}, then abc, each with a newline. The
// stated size lets the base hold newlines of its own.
std::string HeaderOf(const std::string& base) {
    return Json{{"tintpal_journal", kJournalVersion}, {"base", base.size()}}.dump() + "\n" + base + "\n";
}

}  // namespace

EditJournal::EditJournal(const std::string& palettePath) : path_(palettePath + kSuffix) {}

std::optional<LeftJournal> EditJournal::ReadLeft() const {
    const std::optional<std::string> bytes = FileBytes(path_);
    if (!bytes) return std::nullopt;
    return JournalOf(*bytes);
}

std::optional<LeftJournal> JournalOf(const std::string& text) {
    const size_t headerEnd = text.find('\n');
    if (headerEnd == std::string::npos || headerEnd > kLongestHeader) return std::nullopt;
    const Json header = Json::parse(text.substr(0, headerEnd), nullptr, false);
    // Each value's kind is asked before it is taken: a number of another
    // kind, or out of range, is no journal's.
    if (!header.is_object() || !header.contains("tintpal_journal") ||
        !header["tintpal_journal"].is_number_integer() || header["tintpal_journal"] != kJournalVersion ||
        !header.contains("base") || !header["base"].is_number_unsigned())
        return std::nullopt;
    const unsigned long long baseSize = header["base"].get<unsigned long long>();
    // At most text.size(), so the subtraction below cannot wrap. The base must be shorter than the
    // rest to leave room for its newline: with "abc\n" left, a size of 3 passes and 4 does not.
    size_t at = headerEnd + 1;
    // The base and the newline after it must be whole for any edit to be.
    if (baseSize >= text.size() - at || text[at + baseSize] != '\n') return std::nullopt;
    LeftJournal left;
    left.base = text.substr(at, baseSize);
    at += baseSize + 1;
    // Text after the last newline is not tried, so an edit cut off in writing is left out. A bad
    // line ends the reading, since later positions count on the edits before them.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        std::optional<JournalEntry> entry = EntryOf(text.substr(at, end - at));
        if (!entry) break;
        left.written = entry->time;
        left.entries.push_back(std::move(*entry));
    }
    if (left.entries.empty()) return std::nullopt;
    return left;
}

void EditJournal::Append(const JournalEntry& entry, const std::string& base) {
    if (broken_)
        throw Failure(kFailed, "cannot write the journal " + path_ +
                                   ": an earlier write failed and it could not be opened again; the edit "
                                   "was not made (save to keep the edits made before)");
    std::string bytes;
    if (!file_) {
        file_.reset(OpenStdio(path_, "wb"));
        if (!file_) throw Failure(kFailed, "cannot write the journal " + path_ + ": " + Cause(errno));
        length_ = 0;
        bytes = HeaderOf(base);
    }
    // A new file needs its folder flushed too, or a power cut could lose its name.
    const bool created = length_ == 0;
    bytes += LineOf(entry);
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size() ||
        std::fflush(file_.get()) != 0 || !platform::FlushToDisk(file_.get()) ||
        (created && !platform::FlushFolderToDisk(tintpal::FolderOf(path_)))) {
        // Taken before Truncate, whose own calls may change errno; a failure that set none is
        // reported as EIO.
        const int error = errno ? errno : EIO;
        Truncate();
        throw Failure(kFailed,
                      "cannot write the journal " + path_ + ": " + Cause(error) + "; the edit was not made");
    }
    length_ += static_cast<long long>(bytes.size());
}

void EditJournal::Rewrite(const std::string& base, const std::vector<JournalEntry>& entries) {
    file_.reset();
    std::string bytes = HeaderOf(base);
    for (const JournalEntry& entry : entries) bytes += LineOf(entry);
    OutputFile output(path_);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
    length_ = static_cast<long long>(bytes.size());
    file_.reset(OpenStdio(path_, "ab"));
    // The new journal stands even when it cannot be opened again; the next Append then throws.
    broken_ = !file_;
}

void EditJournal::Truncate() {
    // Closed before the cut, because closing writes out what stdio still holds and could put part
    // of the failed edit back. With 500 whole bytes and 530 in the file, the cut leaves 500.
    file_.reset();
    std::error_code ignored;
    if (length_ == 0) {
        std::filesystem::remove(FsPath(path_), ignored);
        return;
    }
    // Reopened for appending at the next edit, after what was whole; an
    // edit appended after a part of one would not be read back.
    std::error_code cut;
    std::filesystem::resize_file(FsPath(path_), static_cast<std::uintmax_t>(length_), cut);
    if (!cut) file_.reset(OpenStdio(path_, "ab"));
    broken_ = !file_;
}

void EditJournal::Remove() {
    file_.reset();
    length_ = 0;
    broken_ = false;
    std::error_code ignored;
    std::filesystem::remove(FsPath(path_), ignored);
}

std::string UtcNow() {
    // std::gmtime may return storage shared between calls, so one thread formats at a time.
    static std::mutex clock;
    const std::lock_guard<std::mutex> hold(clock);
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

size_t ReplayEntries(CTintmatchPalette& palette, const std::vector<JournalEntry>& entries) {
    size_t replayed = 0;
    for (const JournalEntry& entry : entries) {
        // Asked again for each entry, as inserts and removes change it. With 3 records, an insert
        // at 3 appends, while a replace or remove at 3 stops. Positions must not be negative,
        // which EntryOf ensures for those it reads.
        const int size = palette.GetSize();
        if (entry.index > size || (entry.kind != JournalEntry::insert && entry.index == size)) break;
        if (entry.kind == JournalEntry::replace) palette.ElementAt(entry.index) = entry.record;
        if (entry.kind == JournalEntry::insert) palette.InsertAt(entry.index, entry.record);
        if (entry.kind == JournalEntry::remove) palette.RemoveAt(entry.index);
        ++replayed;
    }
    return replayed;
}

}  // namespace tool
