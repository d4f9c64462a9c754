#include "output_file.h"

#include <cerrno>
#include <filesystem>

#include "failure.h"
#include "system_path.h"
#include "unique_handle.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

// The file that writing through `path` must replace: the end of its chain
// of symbolic links, which need not exist yet.
std::string FollowLinks(const std::string& path) {
    fs::path at = FsPath(path);
    std::error_code error;
    for (int links = 0; fs::is_symlink(fs::symlink_status(at, error)); ++links) {
        if (links == 40) throw Failure(kFailed, "cannot write " + path + ": " + Cause(ELOOP));
        fs::path to = fs::read_symlink(at, error);
        if (error)
            throw Failure(kFailed,
                          "cannot write " + path + ": " + Cause(error.default_error_condition().value()));
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return Utf8Path(at);
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : path_(path), target_(FollowLinks(path)) {
    std::error_code error;
    fs::file_status status = fs::status(FsPath(target_), error);
    existed_ = fs::exists(status);
    if (fs::is_directory(status)) throw Failure(kFailed, "cannot write " + path_ + ": it is a folder");
    if (existed_ && !fs::is_regular_file(status))
        throw Failure(kFailed, "cannot write " + path_ + ": it is not a regular file");
    fs::path folder = FsPath(target_).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error))
        throw Failure(kFailed, "cannot write " + path_ + ": no such folder");
    if (!file_.Begin(SystemPathOf(target_))) Failed(file_.Error());
}

bool OutputFile::Write(const void* bytes, size_t count) {
    if (writeError_ != 0) return false;
    if (count == 0 || file_.Write(bytes, count)) return true;
    writeError_ = file_.Error() != 0 ? file_.Error() : EIO;
    return false;
}

void OutputFile::WriteContentsOf(const std::string& path) {
    platform::UniqueStdioFile in(OpenStdio(path, "rb"));
    if (!in) Failed(errno);
    char block[1 << 16];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in.get())) > 0 && Write(block, got)) {
    }
    bool readFailed = std::ferror(in.get()) != 0;
    if (readFailed && writeError_ == 0) writeError_ = EIO;
}

void OutputFile::Commit() {
    if (writeError_ != 0) Failed(writeError_);
    if (!file_.Commit()) Failed(file_.Error());
}

void OutputFile::Failed(int error) const {
    throw Failure(kFailed, "cannot write " + path_ + ": " + Cause(error != 0 ? error : EIO) +
                               (existed_ ? "; the file is unchanged" : ""));
}

}  // namespace tool
