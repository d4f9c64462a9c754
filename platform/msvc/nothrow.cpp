// std::nothrow, the tag of the allocation functions that return null
// instead of throwing. Each module has its own, from the static runtime.
#include <new>

namespace std {
const nothrow_t nothrow{};
}
