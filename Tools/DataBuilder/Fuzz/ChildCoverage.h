#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

// Lets libFuzzer see the coverage of a harness's forked children: the coverage counters
// (section "__sancov_cntrs" of every loaded module, which libFuzzer reads after each input) are
// put on shared pages, so what a child counts before it exits is in the parent's counters when
// the input returns. Only the whole pages inside each section are shared: a page the section
// shares with other data stays private, and its few counters count in the parent only. Call once
// in the harness's process, before the first fork and while no other thread runs fuzzed code.
// Fuzz build only (the section exists only with coverage instrumentation).
namespace playerroadfuzz
{
struct CounterRange
{
    uintptr_t start = 0;
    uintptr_t end = 0;
};

// The section's address range in the module's file, or an empty range.
inline CounterRange FindCounterSection(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof(header)) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    in.seekg((std::streamoff)header.e_shoff);
    if (!in.read(reinterpret_cast<char*>(sections.data()), (std::streamsize)(sections.size() * sizeof(Elf64_Shdr))))
        return {};
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    std::string table(names.sh_size, '\0');
    in.seekg((std::streamoff)names.sh_offset);
    if (!in.read(table.data(), (std::streamsize)table.size()))
        return {};
    for (const Elf64_Shdr& section : sections)
    {
        if (section.sh_name < table.size() && std::strcmp(table.c_str() + section.sh_name, "__sancov_cntrs") == 0)
            return {section.sh_addr, section.sh_addr + section.sh_size};
    }
    return {};
}

// Replaces the whole pages of [start, end) by shared pages holding the same bytes.
inline bool ShareWholePages(CounterRange range)
{
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t first = (range.start + page - 1) & ~(page - 1);
    const uintptr_t last = range.end & ~(page - 1);
    if (last <= first)
        return true;
    const size_t length = last - first;
    void* shared = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return false;
    std::memcpy(shared, reinterpret_cast<void*>(first), length);
    return mremap(shared, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(first)) != MAP_FAILED;
}

inline int ShareModuleCounters(dl_phdr_info* info, size_t, void* failures)
{
    const std::string file = info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? info->dlpi_name : "/proc/self/exe";
    const CounterRange section = FindCounterSection(file);
    if (section.end > section.start && !ShareWholePages({section.start + info->dlpi_addr, section.end + info->dlpi_addr}))
        ++*static_cast<int*>(failures);
    return 0;
}

// False when a module's counters could not be shared (the fuzzer then sees less of the child).
inline bool ShareCoverageCountersWithChildren()
{
    int failures = 0;
    dl_iterate_phdr(&ShareModuleCounters, &failures);
    return failures == 0;
}
}
