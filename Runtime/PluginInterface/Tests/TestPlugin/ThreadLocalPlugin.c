/* A native plug-in that keeps a block of its own per thread, as plug-ins that cache per-thread
 * state do. Loaded at run time, its thread-local data lives in a block the loader allocates on the
 * heap the first time each thread touches it. */
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

static __thread void* t_Kept;

/* Gives the calling thread a block of `bytes` held only by the plug-in's thread-local data; 1
 * when the thread had one already (it keeps the first). */
EXPORT int ThreadLocalPluginKeep(size_t bytes)
{
    if (t_Kept != NULL)
        return 1;
    t_Kept = malloc(bytes);
    return 0;
}
