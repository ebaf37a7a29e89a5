#pragma once

#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"

// One contiguous buffer. It may wrap memory the caller already has: such external memory is
// never reallocated or freed, and writes are cut at its end; with take-ownership the buffer
// (allocated under the data's label) is the data's own from then on. Owned memory grows.
// All operations lock the data's mutex.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With a buffer: the file is those `length` bytes. Without one: an empty file with
    // `length` bytes of capacity reserved.
    SingleBlockMemoryFileData(MemLabelIdentifier label, void* buffer, uint64_t length, bool takeOwnership);
    ~SingleBlockMemoryFileData() override;

    // The buffer, or null when empty.
    bool Lock(void** contents) override;
    void Unlock(void* contents) override;
    uint64_t Read(uint64_t offset, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    // Growing external memory first makes an owned copy. Added bytes read as zeros.
    void SetLength(uint64_t length) override;
    uint64_t Size() override;

    bool IsExternal();
    uint64_t GetCapacity();

private:
    bool Reserve(uint64_t capacity);

    uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_External;
};
