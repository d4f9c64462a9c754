/*
 * Shared helpers for the tool's commands: they turn command-line text into checked numbers, layout
 * versions, settings filters and colours, and turn records, files and errno values back into text.
 * Bad input ends in a Failure with the usage exit code, except in Decimal, which hands its message
 * to CLI11, and FileBytes, which returns nothing when a file cannot be opened. Decimal and
 * ParseNumberList share one digits-only rule, and ParseColour builds on ParseNumberList. The
 * position of a name in LayoutNames is its version number, which LayoutVersion relies on.
 */
#include "tool_support.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tool {

std::string Cause(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        // Where EAGAIN has the same value as EWOULDBLOCK, a second case label would not compile,
        // hence the condition around it.
        case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
        case EAGAIN:
#endif
        case EBUSY:
            return "another program has it open";
        case ENOSPC:
            return "the disk is full";
        case EFBIG:
            return "the file would pass the size limit";
        case EROFS:
            return "the disk is read-only";
        case EISDIR:
            return "it is a folder";
        case ELOOP:
            return "too many symbolic links";
        default:
            return std::strerror(error);
    }
}

namespace {

// The one rule for numbers on the command line: decimal digits and nothing
// else, so that no sign, prefix or base ever changes what a number means.
bool IsDecimal(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

CLI::Validator Decimal() {
    return CLI::Validator(
        [](std::string& text) {
            if (!IsDecimal(text)) return "'" + text + "' is not a decimal number";
            // Rewrites the argument in place, so that no later conversion can take a leading zero
            // for octal: "010" becomes "10". The bound of size - 1 keeps the last digit, so "000"
            // becomes "0" rather than an empty text.
            text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
            // To CLI11 an empty result means that the text is accepted; anything else is the error
            // message.
            return std::string();
        },
        "NUMBER");
}

const std::vector<std::string>& LayoutNames() {
    // The order is part of the meaning: a name's index is its version, so "2k1" is 0 and "current"
    // is 7.
    static const std::vector<std::string> names = {"2k1", "2k2", "2k3", "2k4",
                                                   "2k5", "2k6", "2k7", "current"};
    return names;
}

int LayoutVersion(const std::string& name) {
    const std::vector<std::string>& names = LayoutNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (CLI::detail::to_lower(name) == names[i]) return static_cast<int>(i);
    }
    throw Failure(kBadUsage, "unknown layout '" + name + "': expected 2k1 to 2k7 or current");
}

std::optional<std::string> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    // An empty file sets the fail bit of `bytes`, not of `in`, so it comes back as an empty string
    // and not as nothing.
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

void FinishStandardOutput() {
    // A write that failed earlier left its cause in errno; stdio drops the
    // bytes it could not write, so the flush may find nothing left to fail on.
    bool written = !std::ferror(stdout);
    int cause = written ? 0 : errno;
    if (std::fflush(stdout) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (std::fclose(stdout) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (!written)
        throw Failure(kFailed, "cannot write to standard output: " + Cause(cause != 0 ? cause : EIO));
}

int LayoutOfVersion(int version) {
    // Negative versions count as current too, not only those past the last numbered layout.
    return version >= 0 && version < TINTPAL_CURRENT_VERSION ? version : TINTPAL_CURRENT_VERSION;
}

std::string LayoutLabel(int version) {
    if (version >= 0 && version < TINTPAL_CURRENT_VERSION) return "2K" + std::to_string(version + 1);
    return "current";
}

void SettingsFilter::AddOptions(CLI::App& command, const std::string& group, const std::string& note) {
    // CLI11 keeps a reference to `value` and fills it while parsing, so this filter must outlive
    // the parse. An option that isn't given leaves its filter unset.
    auto add = [&](const char* name, std::optional<int>& value, const char* what) {
        command.add_option(name, value, std::string(what) + note)
            ->transform(Decimal())
            ->check(CLI::Range(0, 255))
            ->group(group);
    };
    add("--printer", printer, "printer model");
    add("--substrate", substrate, "substrate");
    add("--mode", mode, "print mode");
    add("--resolution", resolution, "resolution");
    add("--ink", ink, "ink type");
    add("--paper", paper, "paper type");
}

bool SettingsFilter::Matches(const PR_PALETTE_RECORD_V3& r) const {
    // An unset filter accepts any value, so with none set every record matches.
    auto ok = [](const std::optional<int>& wanted, BYTE value) { return !wanted || *wanted == value; };
    return ok(printer, r.printer) && ok(substrate, r.substrate) && ok(mode, r.mode) &&
           ok(resolution, r.resolution) && ok(ink, r.inkType) && ok(paper, r.paperType);
}

bool SettingsFilter::Any() const { return printer || substrate || mode || resolution || ink || paper; }

std::vector<int> ParseNumberList(const std::string& text, size_t count, int low, int high, const char* what) {
    const std::string sentence = std::string("bad ") + what + " '" + text + "'";
    std::vector<int> numbers;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ',')) {
        // A leading zero means nothing; more than nine digits pass any limit.
        if (!IsDecimal(part) || part.size() > 9) throw Failure(kBadUsage, sentence);
        // Nine digits are at most 999999999, which fits a 32-bit int, so stoi cannot throw for
        // range here.
        int value = std::stoi(part);
        if (value < low || value > high) throw Failure(kBadUsage, sentence);
        numbers.push_back(value);
    }
    // getline yields no empty part after a final comma, so "1,2,3," would pass as three numbers
    // without the second test. An empty part in the middle, as in "1,,3", has already failed
    // IsDecimal.
    if (numbers.size() != count || (!text.empty() && text.back() == ',')) throw Failure(kBadUsage, sentence);
    return numbers;
}

COLORREF ParseColour(const std::string& text) {
    const std::string sentence = "bad colour '" + text + "': expected #RRGGBB or R,G,B";
    if (!text.empty() && text[0] == '#') {
        if (text.size() != 7 || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            throw Failure(kBadUsage, sentence);
        }
        unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
        // A COLORREF holds red in its lowest byte, so red and blue trade places while green stays:
        // "#102030" becomes 0x302010, as "16,32,48" does below.
        return static_cast<COLORREF>((rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
    }
    try {
        std::vector<int> parts = ParseNumberList(text, 3, 0, 255, "colour");
        return static_cast<COLORREF>(parts[0] | parts[1] << 8 | parts[2] << 16);
    } catch (const Failure&) {
        // Replaces the list's own message with one that names both accepted forms.
        throw Failure(kBadUsage, sentence);
    }
}

std::string UpToTerminator(const char* field, size_t size) {
    // The search stops at `size`, so a field filled to its last byte, with no terminator, is never
    // read past its end.
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : size);
}

std::string NameOf(const PR_PALETTE_RECORD_V3& record) {
    return UpToTerminator(record.name, sizeof record.name);
}

}  // namespace tool
