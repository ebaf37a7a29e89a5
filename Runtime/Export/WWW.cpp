#include "Runtime/Export/WWW.h"

namespace
{
std::atomic<WWW::Factory> gFactory{nullptr};
}

void WWW::SetFactory(Factory factory)
{
    gFactory.store(factory);
}

WWW* WWW::Create(const char* url, const void* postData, size_t postLength, const char* headers, bool flag, bool cached,
                 const Hash128& hash, uint32_t crc)
{
    Factory factory = gFactory.load();
    return factory != nullptr ? factory(url, postData, postLength, headers, flag, cached, hash, crc) : nullptr;
}

void WWW::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}
