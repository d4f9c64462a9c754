// Running an operation in a child process with limits that the test program
// itself must not take on (a file size limit, another user). POSIX only.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Forks; the child runs `prepare`, then `operation`, and exits with its
// result. Returns 1 or 0 for the operation's true or false, 2 when
// `prepare` failed, and -1 when no child ran to its end.
template <class Prepare, class Operation>
int ResultInChild(Prepare prepare, Operation operation) {
    pid_t child = fork();
    if (child == -1) return -1;
    if (child == 0) {
        if (!prepare()) _exit(2);
        _exit(operation() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Files may grow to `bytes` at most; a write beyond fails rather than
// ending the process.
inline bool LimitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Drops the superuser's right to write any file, as an ordinary user.
inline bool BecomeOrdinaryUser() {
    const uid_t nobody = 65534;
    return geteuid() != 0 || (setgid(nobody) == 0 && setuid(nobody) == 0);
}
