#include "Runtime/WebRequest/Helpers/WebRequestRefCounted.h"

#include "Runtime/Allocator/MemoryMacros.h"

void WebRequestRefCounted::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WebRequestRefCounted::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
    {
        WebRequestRefCounted* self = this;
        DERUD_DELETE(self, kMemWebRequest);
    }
}
