#include "Runtime/DirirIzoVovavora/Session/CloudEventInfo.h"

#include "Runtime/Allocator/MemoryMacros.h"

CloudEventInfo::CloudEventInfo(const char* text, size_t length, uint32_t flags)
    : m_Text(text, length), m_Flags(flags)
{
}

CloudEventInfo* CloudEventInfo::Create(const std::string& text, uint32_t flags)
{
    return Create(text.data(), text.size(), flags);
}

CloudEventInfo* CloudEventInfo::Create(const char* text, size_t length, uint32_t flags)
{
    return DERUD_NEW(CloudEventInfo, kMemCloudService)(text, length, flags);
}

void CloudEventInfo::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
        CloudEventInfo* self = this;
        DERUD_DELETE(self, kMemCloudService);
    }
}
