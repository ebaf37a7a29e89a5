/*
 * Loads a whole file in the constructor and sets the size last, so every early exit leaves null
 * data with size 0.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

ResourceImage::ResourceImage(const std::string& path) : m_Data(nullptr), m_Size(0)
{
    const uint64_t length = GetFileLength(path);
    if (length == 0)
        return;
    m_Data = static_cast<uint8_t*>(DERUD_MALLOC_ALIGNED(kMemResource, (size_t)length, 16));
    if (m_Data == nullptr)
        return;
    if (!ReadFromFile(path, m_Data, 0, length))
    {
        ErrorString(("Failed to read resource image '" + path + "'").c_str());
        // Freed and then nulled, since the destructor runs for this object too and would otherwise
        // free the buffer a second time.
        DERUD_FREE(kMemResource, m_Data);
        m_Data = nullptr;
        return;
    }
    m_Size = (size_t)length;
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        DERUD_FREE(kMemResource, m_Data);
}
