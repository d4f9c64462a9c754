// The tool's files in-process: the writer (OutputFile) with the palette and
// CSV savers built on it, and the reader (InputFile, OpenPalette). A write
// that fails names the file and its cause, leaves the target's bytes and its
// folder's names as they were, and leaves no working folder behind. Cases
// that need a child process, a link, a pipe or a device run on Linux only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "input_file.h"
#include "output_file.h"
#include "palette_output.h"
#include "testsupport/held_file.h"
#include "testsupport/palette_records.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "testsupport/child_process.h"
#include "testsupport/failing_flush.h"
#endif

namespace fs = std::filesystem;

namespace {

// The variable that names the system's temporary folder, read and set as
// the system holds it (UTF-16 on Windows, where its name need not be ANSI).
#ifdef _WIN32
using EnvironmentText = std::wstring;
const wchar_t kTemporaryFolderVariable[] = L"TMP";

std::optional<EnvironmentText> TemporaryFolder() {
    const wchar_t* value = _wgetenv(kTemporaryFolderVariable);
    return value ? std::optional<EnvironmentText>(value) : std::nullopt;
}
void SetTemporaryFolder(const EnvironmentText& folder) {
    _wputenv_s(kTemporaryFolderVariable, folder.c_str());
}
void UnsetTemporaryFolder() { _wputenv_s(kTemporaryFolderVariable, L""); }
EnvironmentText EnvironmentTextOf(const std::string& narrow) { return FsPathOf(narrow).wstring(); }
#else
using EnvironmentText = std::string;
const char kTemporaryFolderVariable[] = "TMPDIR";

std::optional<EnvironmentText> TemporaryFolder() {
    const char* value = std::getenv(kTemporaryFolderVariable);
    return value ? std::optional<EnvironmentText>(value) : std::nullopt;
}
void SetTemporaryFolder(const EnvironmentText& folder) {
    setenv(kTemporaryFolderVariable, folder.c_str(), 1);
}
void UnsetTemporaryFolder() { unsetenv(kTemporaryFolderVariable); }
EnvironmentText EnvironmentTextOf(const std::string& narrow) { return narrow; }
#endif

// A fresh folder for one case, whose "tmp" is the system's temporary folder
// while the case runs, so that a working folder left behind shows.
class CaseFolder {
public:
    CaseFolder() : previous_(TemporaryFolder()) {
        fs::create_directory(Scratch());
        SetTemporaryFolder(EnvironmentTextOf(Scratch()));
    }
    ~CaseFolder() {
        // Windows removes no file that another program holds.
        held.reset();
        if (previous_) {
            SetTemporaryFolder(*previous_);
        } else {
            UnsetTemporaryFolder();
        }
    }
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;

    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Scratch() const { return dir_.File("tmp"); }

    // Another program's hold on a file, for as long as the case runs, and
    // the file's bytes before it (Windows lets no one read a file held for
    // writing).
    void Hold(const std::string& path, HeldFile::Access access);
    std::unique_ptr<HeldFile> held;
    std::string bytesBeforeHold;

private:
    std::optional<EnvironmentText> previous_;
    TempDir dir_;
};

std::string BytesOf(const std::string& path);

void CaseFolder::Hold(const std::string& path, HeldFile::Access access) {
    bytesBeforeHold = BytesOf(path);
    held.reset(new HeldFile(path, access));
    EXPECT_TRUE(held->Held());
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        names.insert(entry->path().filename().string());
    return names;
}

// A file's bytes; none for anything but a regular file (a device may never
// end).
std::string BytesOf(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) ? ReadFileBytes(path) : "";
}

// A file and its folder as they were: whether it existed, its bytes, and the
// names beside it.
struct Snapshot {
    explicit Snapshot(const std::string& path)
        : existed(fs::exists(fs::symlink_status(path))),
          bytes(BytesOf(path)),
          names(NamesIn(fs::path(path).parent_path())) {}
    bool existed;
    std::string bytes;
    std::set<std::string> names;
};

// What an operation came to: nothing thrown, or a Failure.
struct Outcome {
    bool failed = false;
    int exitCode = 0;
    std::string sentence;
};

Outcome Attempt(const std::function<void()>& operation) {
    Outcome outcome;
    try {
        operation();
    } catch (const tool::Failure& failure) {
        outcome = {true, failure.ExitCode(), failure.what()};
    }
    return outcome;
}

// The random name of a working folder, made the same in every run.
std::string WithScratchNamed(const std::string& sentence) {
    return std::regex_replace(sentence, std::regex("/tintpal-[0-9]+-[0-9]+/"), "/tintpal-N/");
}

#ifndef _WIN32
// The operation in a child process after `prepare`, its outcome sent back
// through a pipe. *ran is false when `prepare` failed (a limit this machine
// cannot set); a child that dies fails the test.
Outcome InChild(const std::function<bool()>& prepare, const std::function<void()>& operation, bool* ran) {
    int ends[2];
    if (pipe(ends) != 0) {
        ADD_FAILURE() << "no pipe";
        return Outcome();
    }
    int result = ResultInChild(prepare, [&] {
        Outcome outcome = Attempt(operation);
        std::string message =
            (outcome.failed ? "1 " : "0 ") + std::to_string(outcome.exitCode) + " " + outcome.sentence;
        return write(ends[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    });
    close(ends[1]);
    std::string message;
    char block[4096];
    for (ssize_t got; (got = read(ends[0], block, sizeof block)) > 0;)
        message.append(block, static_cast<size_t>(got));
    close(ends[0]);
    *ran = result != 2;
    Outcome outcome;
    if (result == 2) return outcome;
    EXPECT_EQ(result, 1) << "the child died or could not say what happened";
    size_t space = message.find(' '), second = message.find(' ', space + 1);
    if (result != 1 || second == std::string::npos) return outcome;
    outcome.failed = message[0] == '1';
    outcome.exitCode = std::atoi(message.substr(space + 1, second - space - 1).c_str());
    outcome.sentence = message.substr(second + 1);
    return outcome;
}
#endif

// A palette of `count` records as a device printer's palette holds them,
// each of its own colour and name.
CTintmatchPalette Palette(int count) {
    CTintmatchPalette palette;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Swatch " + std::to_string(i + 1);
        PR_PALETTE_RECORD_V3 record =
            ColorRecord(static_cast<BYTE>(7 * i), 100, static_cast<BYTE>(200 - i), 10, 20, 30, name.c_str());
        record.printer = 125;
        record.substrate = 1;
        record.resolution = 2;
        record.inkType = 1;
        record.mode = 1;
        record.type = 1;
        record.colorModel = 4;
        record.sequence = static_cast<DWORD>(i + 1);
        palette.Add(record);
    }
    return palette;
}

std::string RecordBytes(const CTintmatchPalette& palette) {
    return std::string(reinterpret_cast<const char*>(palette.GetData()),
                       sizeof(PR_PALETTE_RECORD_V3) * static_cast<size_t>(palette.GetSize()));
}

// Everything that writes a file, with the bytes it writes.
struct Writer {
    const char* what;
    // The bytes are made in a working folder before the target is touched.
    bool throughScratch;
    std::function<void(const std::string& target)> write;
    std::string bytes;
};

std::vector<Writer> Writers(CTintmatchPalette& palette) {
    // Under the stream's buffer: written out only when Commit flushes it.
    const std::string small(2000, 's');
    // Far over it: written out, and refused, while it is written.
    const std::string large(200000, 'L');
    return {
        {"OutputFile, one small write", false,
         [small](const std::string& target) {
             tool::OutputFile output(target);
             output.Write(small.data(), small.size());
             output.Commit();
         },
         small},
        {"OutputFile, large writes", false,
         [large](const std::string& target) {
             tool::OutputFile output(target);
             for (size_t at = 0; at < large.size(); at += 50000) output.Write(large.data() + at, 50000);
             output.Commit();
         },
         large},
        {"SavePalette", true,
         [&palette](const std::string& target) { tool::SavePalette(palette, target, tool::SaveOptions()); },
         RecordBytes(palette)},
        {"ExportPalette", true,
         [&palette](const std::string& target) { tool::ExportPalette(palette, target, false, 7); },
         tool::ExportedCsv(palette, "the CSV", false, 7)},
    };
}

std::string Unchanged(const std::string& target, const std::string& cause) {
    return "cannot write " + target + ": " + cause + "; the file is unchanged";
}

#ifndef _WIN32
// A failure to make the bytes in the working folder, before the target
// (the faults that only Linux sets up).
std::string InScratch(const std::string& target, const CaseFolder& folder, const std::string& cause) {
    return "cannot write " + target + ": its contents could not be made in " + folder.Scratch() +
           "/tintpal-N/: " + cause;
}
#endif

struct Fault {
    const char* what;
    // Makes the target in the case's folder and gives its path.
    std::function<std::string(CaseFolder&)> target;
    // The sentence of the failure, or "" when the write must succeed.
    std::function<std::string(const std::string& target, const CaseFolder&, bool throughScratch)> sentence;
    // Arranges the fault in a child process that then writes; none: the
    // write runs in this process.
    std::function<bool()> inChild;
    // Only a writer that makes its bytes in a working folder meets it.
    bool scratchOnly = false;
};

// An existing target holding "old bytes".
std::string OldFile(CaseFolder& folder) {
    std::string path = folder.File("out");
    WriteFileBytes(path, "old bytes");
    return path;
}

std::vector<Fault> Faults() {
    std::vector<Fault> faults = {
        {"nothing in the way", OldFile, [](const std::string&, const CaseFolder&, bool) { return ""; },
         nullptr},
        {"a new file", [](CaseFolder& folder) { return folder.File("new"); },
         [](const std::string&, const CaseFolder&, bool) { return ""; }, nullptr},
        {"held open for writing by another program",
         [](CaseFolder& folder) {
             std::string path = OldFile(folder);
             folder.Hold(path, HeldFile::writing);
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return Unchanged(target, "another program has it open");
         },
         nullptr},
        {"held open for reading by another program",
         [](CaseFolder& folder) {
             std::string path = OldFile(folder);
             folder.Hold(path, HeldFile::reading);
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return Unchanged(target, "another program has it open");
         },
         nullptr},
        {"in a folder that does not exist", [](CaseFolder& folder) { return folder.File("missing/out"); },
         [](const std::string& target, const CaseFolder&, bool) {
             return "cannot write " + target + ": no such folder";
         },
         nullptr},
        {"a folder",
         [](CaseFolder& folder) {
             std::string path = folder.File("folder");
             fs::create_directory(path);
             WriteFileBytes(folder.File("folder/inside"), "inside");
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return "cannot write " + target + ": it is a folder";
         },
         nullptr},
#ifndef _WIN32
        {"a link to a device (/dev/full)",
         [](CaseFolder& folder) {
             std::string path = folder.File("out");
             EXPECT_EQ(symlink("/dev/full", path.c_str()), 0);
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return "cannot write " + target + ": it is not a regular file";
         },
         nullptr},
        {"a loop of links",
         [](CaseFolder& folder) {
             std::string path = folder.File("out");
             EXPECT_EQ(symlink("loop", path.c_str()), 0);
             EXPECT_EQ(symlink("out", folder.File("loop").c_str()), 0);
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return "cannot write " + target + ": too many symbolic links";
         },
         nullptr},
        // Written as an ordinary user, since the superuser may write any file.
        {"a file the user may not write",
         [](CaseFolder& folder) {
             std::string path = OldFile(folder);
             fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return path;
         },
         [](const std::string& target, const CaseFolder&, bool) {
             return Unchanged(target, "permission denied");
         },
         BecomeOrdinaryUser},
        // No file may grow past 1000 bytes: the file beside the target, or
        // first the one in the working folder.
        {"a disk with room for 1000 bytes", OldFile,
         [](const std::string& target, const CaseFolder& folder, bool throughScratch) {
             const std::string cause = "the file would pass the size limit";
             return throughScratch ? InScratch(target, folder, cause) : Unchanged(target, cause);
         },
         [] { return LimitFileSize(1000); }},
        {"a disk that cannot flush", OldFile,
         [](const std::string& target, const CaseFolder& folder, bool throughScratch) {
             const std::string cause = "Input/output error";
             return throughScratch ? InScratch(target, folder, cause) : Unchanged(target, cause);
         },
         FailDiskFlushes},
        {"no temporary folder",
         [](CaseFolder& folder) {
             SetTemporaryFolder(EnvironmentTextOf(folder.File("no-such-folder")));
             return OldFile(folder);
         },
         [](const std::string&, const CaseFolder&, bool) {
             return "cannot make a working folder: no temporary folder: No such file or directory";
         },
         nullptr, true},
#endif
    };
    return faults;
}

TEST(OutputFile, AFailedWriteNamesItsCauseAndLeavesTheTargetAsItWas) {
    CTintmatchPalette palette = Palette(30);
    for (const Writer& writer : Writers(palette)) {
        for (const Fault& fault : Faults()) {
            if (fault.scratchOnly && !writer.throughScratch) continue;
            SCOPED_TRACE(std::string(writer.what) + ", " + fault.what);
            CaseFolder folder;
            const std::string target = fault.target(folder);
            Snapshot before(target);
            if (folder.held) before.bytes = folder.bytesBeforeHold;
            Outcome outcome;
#ifndef _WIN32
            if (fault.inChild) {
                bool ran = true;
                outcome = InChild(
                    fault.inChild, [&] { writer.write(target); }, &ran);
                if (!ran) {
                    std::printf("note: %s cannot be arranged here\n", fault.what);
                    continue;
                }
            } else
#endif
            {
                outcome = Attempt([&] { writer.write(target); });
            }
            folder.held.reset();
            const std::string sentence = fault.sentence(target, folder, writer.throughScratch);

            EXPECT_EQ(WithScratchNamed(outcome.sentence), sentence);
            EXPECT_EQ(outcome.failed, !sentence.empty());
            EXPECT_EQ(outcome.exitCode, outcome.failed ? tool::kFailed : 0);
            EXPECT_EQ(fs::exists(fs::symlink_status(target)), before.existed || sentence.empty());
            EXPECT_EQ(BytesOf(target), sentence.empty() ? writer.bytes : before.bytes);
            std::set<std::string> namesAfter = NamesIn(fs::path(target).parent_path());
            if (!before.existed && sentence.empty()) namesAfter.erase(fs::path(target).filename().string());
            EXPECT_EQ(namesAfter, before.names) << "a file was left beside the target";
            EXPECT_EQ(NamesIn(folder.Scratch()), std::set<std::string>()) << "a working folder was left";
            std::error_code noFolder;
            if (fs::is_directory(target, noFolder)) {
                EXPECT_EQ(ReadFileBytes(target + "/inside"), "inside");
            }
        }
    }
}

#ifndef _WIN32
// Writing through a symbolic link replaces the file at the end of its chain,
// with that file's permissions, and keeps the links.
TEST(OutputFile, WritingThroughALinkReplacesTheFileItLeadsTo) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name in the folder, what it holds
        std::string file;                                        // where the chain ends
        bool exists;
    } chains[] = {
        {"a link beside the file", {{"out", "real"}}, "real", true},
        {"a link to a link in another folder",
         {{"out", "sub/second"}, {"sub/second", "../other/real"}},
         "other/real",
         true},
        {"a link by its full name", {{"out", "FOLDER/other/real"}}, "other/real", true},
        {"a link to a file not made yet", {{"out", "other/new"}}, "other/new", false},
    };
    CTintmatchPalette palette = Palette(3);
    for (const Writer& writer : Writers(palette)) {
        for (const auto& chain : chains) {
            SCOPED_TRACE(std::string(writer.what) + ", " + chain.what);
            CaseFolder folder;
            fs::create_directory(folder.File("sub"));
            fs::create_directory(folder.File("other"));
            const std::string file = folder.File(chain.file);
            if (chain.exists) {
                WriteFileBytes(file, "old bytes");
                ASSERT_EQ(chmod(file.c_str(), 0640), 0);
            }
            for (const auto& link : chain.links) {
                std::string to = link.second;
                if (to.rfind("FOLDER/", 0) == 0) to = folder.File(to.substr(7));
                ASSERT_EQ(symlink(to.c_str(), folder.File(link.first).c_str()), 0);
            }
            // The names in each folder; the file's own gains the file.
            std::map<std::string, std::set<std::string>> names;
            for (const char* name : {"", "sub", "other"}) names[name] = NamesIn(folder.File(name));
            names[fs::path(chain.file).parent_path().string()].insert(fs::path(file).filename().string());

            Outcome outcome = Attempt([&] { writer.write(folder.File("out")); });
            EXPECT_FALSE(outcome.failed) << outcome.sentence;
            EXPECT_EQ(ReadFileBytes(file), writer.bytes);
            for (const auto& link : chain.links)
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.File(link.first)))) << link.first;
            struct stat info;
            ASSERT_EQ(stat(file.c_str(), &info), 0);
            if (chain.exists) {
                EXPECT_EQ(info.st_mode & 07777, 0640u);
            }
            for (const auto& in : names) EXPECT_EQ(NamesIn(folder.File(in.first)), in.second) << in.first;
        }
    }
}

// Writes bytes into a named pipe once a reader opens it, as another program
// at the pipe's other end would.
class PipeWriter {
public:
    PipeWriter(std::string path, std::string bytes)
        : path_(std::move(path)), thread_([this, bytes] {
              int fd = open(path_.c_str(), O_WRONLY);
              if (fd < 0) return;
              for (size_t at = 0; at < bytes.size();) {
                  ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
                  if (put <= 0) break;
                  at += static_cast<size_t>(put);
              }
              close(fd);
          }) {}
    ~PipeWriter() {
        // A reader that never came would leave the writer waiting.
        int unblock = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        thread_.join();
        if (unblock >= 0) close(unblock);
    }

private:
    std::string path_;
    std::thread thread_;
};
#endif

// What a reader is given: a palette file's bytes in a file or a pipe.
struct Input {
    const char* what;
    std::string bytes;
    bool pipe;
    bool heldForReading;
    int records;
    std::string oddity;  // after "PATH: "; "" for none
};

TEST(InputFile, TheFileIsReadWholeWhereverItComesFrom) {
    CTintmatchPalette three = Palette(3);
    const std::string whole = RecordBytes(three);
    const std::string cutShort = whole.substr(0, 140 + 60);
    std::vector<Input> inputs = {
        {"a palette file", whole, false, false, 3, ""},
        {"a palette file held open for reading by another program", whole, false, true, 3, ""},
        {"an empty file", "", false, false, 0, ""},
        {"a file cut short", cutShort, false, false, 1,
         "60 bytes after the last whole record are ignored: the file may be cut short or not a palette file"},
        {"a file shorter than a record", whole.substr(0, 50), false, false, 0,
         "its 50 bytes hold no whole record: it may not be a palette file"},
#ifndef _WIN32
        {"a palette through a pipe", whole, true, false, 3, ""},
        {"a cut-short palette through a pipe", cutShort, true, false, 1,
         "60 bytes after the last whole record are ignored: the file may be cut short or not a palette file"},
#endif
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.what);
        CaseFolder folder;
        const std::string path = folder.File("in.pal");
#ifndef _WIN32
        if (input.pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else
#endif
        {
            WriteFileBytes(path, input.bytes);
        }
        std::unique_ptr<HeldFile> held(input.heldForReading ? new HeldFile(path, HeldFile::reading)
                                                            : nullptr);
        if (held) {
            ASSERT_TRUE(held->Held());
        }

        std::string copy;
        {
#ifndef _WIN32
            std::unique_ptr<PipeWriter> writer(input.pipe ? new PipeWriter(path, input.bytes) : nullptr);
#endif
            tool::InputFile file(path);
            copy = file.LibraryPath();
            EXPECT_EQ(file.Contents(), input.bytes);
            EXPECT_EQ(ReadFileBytes(copy), input.bytes);
            EXPECT_TRUE(file.StillNamesHeldFile());
            if (input.pipe) {
                EXPECT_EQ(fs::path(copy).parent_path().parent_path(), fs::path(folder.Scratch()));
            } else {
                EXPECT_EQ(copy, path);
            }
        }
        EXPECT_EQ(NamesIn(folder.Scratch()), std::set<std::string>()) << "the copy was left";

        std::vector<std::string> oddities = {"not cleared"};
        std::unique_ptr<CTintmatchPalette> palette;
        {
#ifndef _WIN32
            std::unique_ptr<PipeWriter> writer(input.pipe ? new PipeWriter(path, input.bytes) : nullptr);
#endif
            palette = tool::OpenPalette(path, nullptr, &oddities);
        }
        ASSERT_EQ(palette->GetSize(), input.records);
        for (int i = 0; i < input.records; ++i)
            EXPECT_TRUE(SameBytes(palette->GetAt(i), three.GetAt(i))) << i;
        EXPECT_EQ(oddities, input.oddity.empty() ? std::vector<std::string>()
                                                 : std::vector<std::string>{path + ": " + input.oddity});
        EXPECT_EQ(NamesIn(folder.Scratch()), std::set<std::string>()) << "the copy was left";
    }
}

TEST(InputFile, AFileThatCannotBeReadIsNamedWithItsCause) {
    const struct {
        const char* what;
        std::function<std::string(CaseFolder&)> input;
        std::string cause;
        std::function<bool()> inChild;
    } cases[] = {
        {"a missing file", [](CaseFolder& folder) { return folder.File("missing.pal"); }, "no such file",
         nullptr},
        {"a folder",
         [](CaseFolder& folder) {
             fs::create_directory(folder.File("folder.pal"));
             return folder.File("folder.pal");
         },
         "it is a folder", nullptr},
        {"held open for writing by another program",
         [](CaseFolder& folder) {
             std::string path = folder.File("held.pal");
             WriteFileBytes(path, RecordBytes(Palette(1)));
             folder.Hold(path, HeldFile::writing);
             return path;
         },
         "another program has it open", nullptr},
#ifndef _WIN32
        {"a device", [](CaseFolder&) { return std::string("/dev/zero"); }, "it is a device, not a file",
         nullptr},
        {"a file the user may not read",
         [](CaseFolder& folder) {
             std::string path = folder.File("secret.pal");
             WriteFileBytes(path, RecordBytes(Palette(1)));
             fs::permissions(path, fs::perms::owner_write);
             return path;
         },
         "permission denied", BecomeOrdinaryUser},
#endif
    };
    for (const auto& c : cases) {
        for (bool whole : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (whole ? ", OpenPalette" : ", InputFile"));
            CaseFolder folder;
            const std::string path = c.input(folder);
            auto read = [&] {
                if (whole) {
                    tool::OpenPalette(path);
                } else {
                    tool::InputFile file(path);
                }
            };
            Outcome outcome;
#ifndef _WIN32
            if (c.inChild) {
                bool ran = true;
                outcome = InChild(c.inChild, read, &ran);
                if (!ran) continue;
            } else
#endif
            {
                outcome = Attempt(read);
            }
            EXPECT_TRUE(outcome.failed);
            EXPECT_EQ(outcome.exitCode, tool::kFailed);
            EXPECT_EQ(outcome.sentence, "cannot open " + path + ": " + c.cause);
        }
    }
}

TEST(InputFile, OpenPaletteKeepsThePartAskedFor) {
    CaseFolder folder;
    // Records that differ from the part asked for in one setting each.
    CTintmatchPalette palette;
    const PR_PALETTE_RECORD_V3 asked = [] {
        PR_PALETTE_RECORD_V3 record = ColorRecord(1, 2, 3);
        record.printer = 125;
        record.substrate = 2;
        record.mode = 3;
        record.resolution = 4;
        record.inkType = 5;
        record.type = 1;
        return record;
    }();
    palette.Add(asked);
    for (BYTE PR_PALETTE_RECORD_V3::*setting :
         {&PR_PALETTE_RECORD_V3::printer, &PR_PALETTE_RECORD_V3::substrate, &PR_PALETTE_RECORD_V3::mode,
          &PR_PALETTE_RECORD_V3::resolution, &PR_PALETTE_RECORD_V3::inkType}) {
        PR_PALETTE_RECORD_V3 other = asked;
        other.*setting = static_cast<BYTE>(other.*setting + 10);
        palette.Add(other);
    }
    std::string path = folder.File("parts.pal");
    ASSERT_TRUE(palette.Save(&path[0]));

    const tool::PartSettings part = {125, 2, 3, 4, 5};
    std::unique_ptr<CTintmatchPalette> opened = tool::OpenPalette(path, &part);
    ASSERT_EQ(opened->GetSize(), 1);
    EXPECT_TRUE(SameBytes(opened->GetAt(0), asked));
}

#ifndef _WIN32
TEST(InputFile, AFileReplacedWhileHeldIsNoticed) {
    CaseFolder folder;
    std::string path = folder.File("in.pal"), next = folder.File("next.pal");
    WriteFileBytes(path, "first");
    WriteFileBytes(next, "second");
    tool::InputFile file(path);
    EXPECT_TRUE(file.StillNamesHeldFile());
    ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
    EXPECT_FALSE(file.StillNamesHeldFile());
    EXPECT_EQ(file.Contents(), "first");
}
#endif

}  // namespace
