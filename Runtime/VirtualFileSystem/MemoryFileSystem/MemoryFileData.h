#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Threads/Mutex.h"

// The bytes of a memory file, shared by reference count between the nodes of the memory file
// system and every MemoryFile open on them. Made with DERUD_NEW under GetLabel() and released
// with Release(GetLabel()). Each kind guards its bytes with its own mutex, so different
// MemoryFiles over one data object may be used from different threads.
//
// Read copies only bytes below Size(); callers ask below the size. Lock gives a contiguous view
// (or false where there is none) and holds the data's mutex until Unlock, which must come from
// the same thread.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemLabelIdentifier label) : m_Label(label) {}

    virtual bool Lock(void** contents) = 0;
    virtual void Unlock(void* contents) = 0;
    virtual uint64_t Read(uint64_t offset, uint64_t count, void* destination) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t count, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

    MemLabelIdentifier GetLabel() const { return m_Label; }

protected:
    MemLabelIdentifier m_Label;
    Mutex m_Mutex;
};

// Upper bound of a memory file's size on this 64-bit build. Far beyond any file the player keeps
// in memory, and small enough that a wild offset cannot make the block table itself exhaust the
// memory (16 GiB in 8 KiB blocks is two million table entries).
constexpr uint64_t kMaxMemoryFileSize = uint64_t(1) << 34;
