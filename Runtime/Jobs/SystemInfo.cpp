/*
 * Asks sysconf for the number of online processors and answers 1 when it reports none or fails.
 */
#include "Runtime/Jobs/SystemInfo.h"

#include <unistd.h>

int jobs_systeminfo::GetProcessorCount()
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? (int)count : 1;
}

int jobs_systeminfo::GetPhysicalProcessorCount()
{
    return GetProcessorCount();
}
