#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/WebRequest/Helpers/WebRequestRefCounted.h"

namespace
{
class Counted : public WebRequestRefCounted
{
public:
    explicit Counted(bool& destroyed) : m_Destroyed(destroyed) {}
    ~Counted() override { m_Destroyed = true; }

private:
    bool& m_Destroyed;
};
}

TEST(WebRequestRefCounted, TheLastReleaseDestroys)
{
    bool destroyed = false;
    Counted* counted = DERUD_NEW(Counted, kMemWebRequest)(destroyed);
    EXPECT_EQ(counted->GetRefCount(), 1);
    counted->Retain();
    EXPECT_EQ(counted->GetRefCount(), 2);
    counted->Release();
    EXPECT_FALSE(destroyed);
    counted->Release();
    EXPECT_TRUE(destroyed);
}
