#pragma once

#include <string>

// The machine's memory, as the script API's system information, the graphics capabilities
// (which size the video memory from it) and the hardware report read it.
namespace systeminfo
{
// The physical memory in MiB, read once; 0 when the system does not say.
int GetPhysicalMemoryMB();
// The memory in MiB (rounded down) from the two queries: the physical page count times the page
// size when both are known (positive); otherwise the kernel's page statistics as /proc/meminfo
// words them, free + active + inactive + unevictable (the wired pages), each in kB. 0 when
// neither answers.
int PhysicalMemoryMBFrom(long physicalPages, long pageSize, const std::string& meminfo);
}
