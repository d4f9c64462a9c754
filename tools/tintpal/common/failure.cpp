/*
 * Turns an errno value into a short phrase for a message, falling back on the system's own text
 * for values not listed.
 */
#include "failure.h"

#include <cerrno>
#include <cstring>

namespace tool {

std::string Cause(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied";
        case EWOULDBLOCK:
#if EAGAIN != EWOULDBLOCK
        // Where both names are the same number, a second case label would not compile.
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
        case ENAMETOOLONG:
            return "the path is too long";
        case ENOTDIR:
            return "a part of the path is not a folder";
        case EEXIST:
            return "a file of that name is in the way";
        case ENOMEM:
            return "out of memory";
        default:
            // Copied into the returned string at once, since a later strerror call may overwrite
            // its buffer.
            return std::strerror(error);
    }
}

}  // namespace tool
