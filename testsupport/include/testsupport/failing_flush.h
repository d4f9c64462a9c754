// A disk that cannot flush, for a child process from ResultInChild: every
// fsync and fdatasync fails with EIO, as they do after a write error of the
// device. Linux only (a seccomp filter).
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>

inline bool FailDiskFlushes() {
    const unsigned short load = BPF_LD | BPF_W | BPF_ABS;
    const unsigned short jumpIfEqual = BPF_JMP | BPF_JEQ | BPF_K;
    const unsigned short give = BPF_RET | BPF_K;
    sock_filter filter[] = {
        {load, 0, 0, offsetof(seccomp_data, nr)},
        {jumpIfEqual, 2, 0, __NR_fsync},
        {jumpIfEqual, 1, 0, __NR_fdatasync},
        {give, 0, 0, SECCOMP_RET_ALLOW},
        {give, 0, 0, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)},
    };
    sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
