#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/SystemAllocatorMode.h"

// Console text written while an object of this class lives (standard output and error; the
// log pipeline writes its lines there).
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~ConsoleCapture() { Stop(); }

    const std::string& Stop()
    {
        if (!m_Stopped)
        {
            m_Stopped = true;
            m_Text = testing::internal::GetCapturedStdout();
            m_Text += testing::internal::GetCapturedStderr();
        }
        return m_Text;
    }

private:
    bool m_Stopped = false;
    std::string m_Text;
};

inline bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Runs each test with the memory manager started and stops it afterwards, so that tests that
// need the routing never leave it active for the next test.
// The reason given where a test of the routing or of the manager's own allocators does not apply.
inline const char* SystemAllocatorModeReason()
{
    return "system-allocator mode: every block goes to the system allocator, the manager's routing is bypassed";
}

// Skips the calling test in the system-allocator mode.
#define SKIP_IN_SYSTEM_ALLOCATOR_MODE()                   \
    do                                                    \
    {                                                     \
        if (::kSystemAllocatorMode)          \
            GTEST_SKIP() << SystemAllocatorModeReason();  \
    } while (false)

// Base's own set-up and tear-down run inside the started manager, so that what the fixture makes
// is in the allocators of its labels, as in the player.
template<typename Base>
class WithActiveMemoryManager : public Base
{
protected:
    void SetUp() override
    {
        SKIP_IN_SYSTEM_ALLOCATOR_MODE();
        ASSERT_FALSE(GetMemoryManager().IsActive()) << "an earlier test left the memory manager active";
        MemoryManager::StaticInitialize();
        m_ManagerStarted = true;
        ASSERT_TRUE(GetMemoryManager().IsActive());
        Base::SetUp();
    }
    void TearDown() override
    {
        if (!m_ManagerStarted)
            return;
        Base::TearDown();
        MemoryManager::StaticDestroy();
        EXPECT_FALSE(GetMemoryManager().IsActive());
    }

private:
    bool m_ManagerStarted = false;
};

using ActiveMemoryManagerTest = WithActiveMemoryManager<testing::Test>;

// A pattern that depends on the block and the byte, to detect overlapping blocks.
inline void FillPattern(void* ptr, size_t size, uint32_t seed)
{
    unsigned char* bytes = (unsigned char*)ptr;
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (unsigned char)(seed * 31 + i * 7);
}

inline bool HasPattern(const void* ptr, size_t size, uint32_t seed)
{
    const unsigned char* bytes = (const unsigned char*)ptr;
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != (unsigned char)(seed * 31 + i * 7))
            return false;
    return true;
}

inline bool IsAligned(const void* ptr, size_t align) { return ((uintptr_t)ptr & (align - 1)) == 0; }

// Small deterministic generator for randomized tests.
class TestRandom
{
public:
    explicit TestRandom(uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 7;
        m_State ^= m_State << 17;
        return m_State;
    }
    size_t Below(size_t bound) { return (size_t)(Next() % bound); }

private:
    uint64_t m_State;
};
