#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"

// Entry point of the path fuzz harness (Fuzz/PathFuzzer.cpp, `make fuzz`), also called by the
// corpus replay test. The input is up to eight lines, each a path as a file may name it. The
// path functions take every line; the routing rule is checked on every line; files are made,
// read back and deleted only under the memory mount (the harness never touches the disk).
// Null when what must hold on any input held.
namespace pathfuzz
{
inline std::vector<std::string> SplitLines(const uint8_t* data, size_t size)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size && lines.size() <= 8; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back().push_back((char)data[i]);
    }
    if (lines.size() > 8)
        lines.resize(8);
    return lines;
}

// Paths the memory files answer: those that start with the mount name. A mount name that ends
// in ":" is a scheme, so "mem:name" is the memory files' as well; only the start counts.
inline bool StartsWithMemoryMount(const std::string& path)
{
    return path.compare(0, 4, "mem:") == 0;
}

inline const char* FuzzPaths(const uint8_t* data, size_t size)
{
    MemoryFileSystem* memory = GetFileSystem()->MountMemoryFileSystem();
    const std::vector<std::string> lines = SplitLines(data, size);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Paths as C strings end at a NUL, as they do for every handler.
        const std::string path = lines[i].c_str();
        const std::string& next = lines[(i + 1) % lines.size()];

        AppendPathName(path, next);
        AppendPathNameExtension(path, next);
        GetPathNameExtension(path);
        DeletePathNameExtension(path);
        const std::string last = GetLastPathNameComponent(path);
        if (last.size() > path.size())
            return "the last path component is longer than the path";
        DeleteFirstPathNameComponent(path);
        DeleteLastPathNameComponent(path);
        DeleteLastPathNameComponentWithAnySlash(path);
        FindSeparatedPathComponents(path, '/');
        StandardizePathName(path);
        StartsWithPath(path, next);

        if (memory->CanHandle(path.c_str()) != StartsWithMemoryMount(path))
            return "the memory files answer a path that does not start with their mount";
        if (memory->KeyOf(path.c_str()).size() > path.size())
            return "a memory key is longer than its path";

        const std::string inMemory = "mem:/" + path;
        if (!memory->CanHandle(inMemory.c_str()))
            return "a path under the memory mount is not the memory files'";
        FileAccessor writer;
        if (writer.Open(inMemory.c_str(), kWritePermission))
        {
            uint64_t written = 0;
            const bool wrote = writer.Write(0, next.size(), next.data(), &written);
            writer.Close();
            FileAccessor reader;
            if (wrote && written == next.size() && reader.Open(inMemory.c_str(), kReadPermission))
            {
                std::string back((size_t)reader.Size(), '\0');
                uint64_t read = 0;
                reader.Read(0, back.size(), back.empty() ? nullptr : &back[0], &read);
                reader.Close();
                if (back.substr(0, (size_t)read) != next)
                    return "a memory file reads back other bytes than were written";
            }
        }
        FileSystemEntry(inMemory).Delete(true);
    }
    return nullptr;
}
}
