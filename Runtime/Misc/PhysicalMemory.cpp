/*
 * Works out the machine's memory in MiB with a calculation that uses only its arguments, behind a
 * wrapper that caches the result in a local static. The wrapper opens /proc/meminfo only when a
 * sysconf query gives no positive answer.
 */
#include "Runtime/Misc/PhysicalMemory.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace systeminfo
{
int PhysicalMemoryMBFrom(long physicalPages, long pageSize, const std::string& meminfo)
{
    // Both factors are widened before multiplying: 4194304 pages of 4096 bytes exceed 32 bits and
    // give 16384.
    if (physicalPages > 0 && pageSize > 0)
        return (int)(((uint64_t)physicalPages * (uint64_t)pageSize) / (1024u * 1024u));
    static const char* const kCounted[] = {"MemFree:", "Active:", "Inactive:", "Unevictable:"};
    uint64_t kilobytes = 0;
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line))
    {
        for (const char* name : kCounted)
        {
            // The colon is part of the match, so "Active(anon):" is not added on top of "Active:".
            // strtoull skips the padding and stops at the unit.
            if (line.compare(0, std::strlen(name), name) == 0)
                kilobytes += std::strtoull(line.c_str() + std::strlen(name), nullptr, 10);
        }
    }
    return (int)(kilobytes / 1024u);
}

// Read once: physical memory does not change while the player runs.
int GetPhysicalMemoryMB()
{
    static const int megabytes = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long size = ::sysconf(_SC_PAGESIZE);
        std::string meminfo;
        if (pages <= 0 || size <= 0)
        {
            std::ifstream file("/proc/meminfo");
            meminfo.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        return PhysicalMemoryMBFrom(pages, size, meminfo);
    }();
    return megabytes;
}
}
