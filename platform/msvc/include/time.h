// Completes the C library's <time.h> for libc++ in the Microsoft ABI:
// struct timespec as the Universal CRT lays it out, which libc++'s thread
// support names even where no thread is started.
#pragma once

#include_next <time.h>

struct timespec {
    time_t tv_sec;
    long tv_nsec;
};
