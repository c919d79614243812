#include "platform/FreeMemory.h"

#include <malloc.h>

namespace iw {

void ReturnFreedMemory()
{
    malloc_trim(0); // glibc: also the whole free pages inside the heap, not only its top
}

} // namespace iw
