#include <sys/stat.h>

#include "input_file.h"

namespace tool {

bool InputFile::NameLeadsToHeldFile() const {
    struct stat named, held;
    return stat(libraryPath_.c_str(), &named) == 0 && fstat(fileno(held_.get()), &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace tool
