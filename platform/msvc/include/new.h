// Microsoft's <new.h>, which libc++'s <new> includes in the Microsoft ABI:
// the allocation functions of vcruntime_new.h.
#pragma once

#include <vcruntime_new.h>
