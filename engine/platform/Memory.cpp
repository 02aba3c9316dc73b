#include "engine/platform/Memory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine {

void releaseFreedMemory() {
#if defined(M_TRIM_THRESHOLD)
    malloc_trim(0);
#endif
}

}  // namespace engine
