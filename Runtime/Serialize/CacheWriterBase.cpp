#include "Runtime/Serialize/CacheWriterBase.h"

#include "Runtime/Logging/LogAssert.h"

CacheWriterBase::~CacheWriterBase() = default;

bool CacheWriterBase::WriteHeaderAndCloseFile(void*, size_t, size_t)
{
    return false;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
