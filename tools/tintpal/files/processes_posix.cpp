#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "processes.h"

namespace tool {

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

bool ProcessRuns(unsigned long id) {
    const pid_t process = static_cast<pid_t>(id);
    if (process <= 0 || static_cast<unsigned long>(process) != id) return false;
    return kill(process, 0) == 0 || errno == EPERM;
}

bool OwnedByUser(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && info.st_uid == getuid();
}

}  // namespace tool
